// Chains of joint parts walked from the drawing's markers: from a marker to the part connected there and
// out at its other end, through collars and their loose flanges, stopping at run parts, at rings of
// parts and where the way is not clear; and the small queries the bolt and gasket passes use.

#include "typed_parts_support.h"

#include <map>

namespace pipingtest {
namespace {

// A part with a graphic and a marker per named point.
struct Piece {
    zel_WorldObject* object = nullptr;
    zel_XObjectGraphic* graphic = nullptr;
    std::map<std::string, zel_XConnectionMarker*> markers;
    zel_XConnectionMarker* operator[](const std::string& name) const { return markers.at(name); }
};

const char* pointTypeFor(const std::string& name)
{
    if (name == "1")
        return "VCS-CPX1";
    if (name == "2")
        return "VCS-CPX2";
    if (name == "3")
        return "VCS-CP03";
    return "VCS-CP04";
}

class JointChainTest : public TypedPartsTest {
protected:
    void SetUp() override
    {
        TypedPartsTest::SetUp();
        manager().symbolMode = false;
    }
    void TearDown() override
    {
        manager().deleteChain(head);
        TypedPartsTest::TearDown();
    }

    Piece piece(const char* type, const std::vector<std::string>& names = {"1", "2"})
    {
        std::vector<Port> ports;
        for (const std::string& name : names)
            ports.push_back({name.c_str(), pointTypeFor(name), zel_Point(0, 0, 0), zel_Vector(1, 0, 0)});
        Piece p;
        std::vector<zel_XConnectionMarker*> markers;
        p.graphic = typedPartWithGraphic(type, ports, &markers, &p.object);
        for (std::size_t i = 0; i < names.size(); ++i)
            p.markers[names[i]] = markers[i];
        return p;
    }
    // The two markers list each other, as connected markers do.
    static void link(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
    {
        a->addIndependentMarker(b);
        b->addIndependentMarker(a);
    }
    static void boltHoles(const Piece& p, const char* point, const char* count)
    {
        zel_ConnectionPoint* end = pointOf(p.object, point);
        setText(end, (std::string("SCREW_NUM") + (std::string(point) == "1" ? "1" : "2")).c_str(), count);
    }
    // The parts of the chain from head along next, checking the back links on the way.
    static std::vector<zel_PropertyObject*> partsOf(ConnectionChainNode* first)
    {
        std::vector<zel_PropertyObject*> parts;
        ConnectionChainNode* previous = nullptr;
        for (ConnectionChainNode* node = first; node && parts.size() < 100; node = node->next) {
            EXPECT_EQ(node->prev, previous);
            parts.push_back(node->part);
            previous = node;
        }
        return parts;
    }

    ConnectionChainNode* head = nullptr;
};

TEST_F(JointChainTest, WalkFromAFlangeTakesTheJointAndAFarRunPartWithBoltHoles)
{
    Piece pipe1 = piece("ZEL-PIPE"), flange1 = piece("ZEL-PFLG");
    Piece flange2 = piece("ZEL-PFLG"), pipe2 = piece("ZEL-PIPE");
    link(pipe1["2"], flange1["1"]);
    link(flange1["2"], flange2["1"]);
    link(flange2["2"], pipe2["1"]);
    owu_ConnectionManager& m = manager();

    head = m.buildJointChain(flange1["2"]);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{flange1.object, flange2.object}));
    EXPECT_EQ(head->end1, nullptr);
    EXPECT_EQ(head->end2, pointOf(flange1.object, "2"));
    EXPECT_EQ(head->marker2, flange1["2"]);
    ConnectionChainNode* second = head->next;
    EXPECT_EQ(second->graphic, flange2.graphic);
    EXPECT_EQ(second->marker1, flange2["1"]);
    EXPECT_EQ(second->marker2, flange2["2"]);
    EXPECT_EQ(second->end1, pointOf(flange2.object, "1"));
    EXPECT_EQ(second->end2, pointOf(flange2.object, "2"));
    m.deleteChain(head);

    // The far pipe joins the chain when its far end has bolt holes.
    boltHoles(pipe2, "2", "4");
    head = m.buildJointChain(flange1["2"]);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{flange1.object, flange2.object, pipe2.object}));
    m.deleteChain(head);

    // A run part is no start of a joint, unless its end has bolt holes.
    EXPECT_EQ(m.buildJointChain(pipe1["2"]), nullptr);
    boltHoles(pipe1, "2", "8");
    head = m.buildJointChain(pipe1["2"]);
    EXPECT_EQ(partsOf(head),
              (std::vector<zel_PropertyObject*>{pipe1.object, flange1.object, flange2.object, pipe2.object}));
}

TEST_F(JointChainTest, FirstStepIntoARunPartEndsTheWalk)
{
    Piece flange = piece("ZEL-PFLG"), pipe = piece("ZEL-PIPE"), after = piece("ZEL-PFLG");
    link(flange["2"], pipe["1"]);
    link(pipe["2"], after["1"]);
    head = manager().buildJointChain(flange["2"]);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{flange.object}));
    manager().deleteChain(head);
    boltHoles(pipe, "2", "4");
    head = manager().buildJointChain(flange["2"]);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{flange.object, pipe.object}));
}

// The run-part test compares whole type codes: codes that are only pieces of the list's codes are
// joint parts the walk goes through.
TEST_F(JointChainTest, OnlyWholeTypeCodesEndTheWalk)
{
    for (const char* type : {"ZEL-PIP", "PIPE", "ZEL-P", "PCON"}) {
        SCOPED_TRACE(type);
        Piece flange = piece("ZEL-PFLG"), middle = piece(type), far = piece("ZEL-PFLG");
        link(flange["2"], middle["1"]);
        link(middle["2"], far["1"]);
        head = manager().buildJointChain(flange["2"]);
        EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{flange.object, middle.object, far.object}));
        manager().deleteChain(head);
    }
    for (const char* type : {"ZEL-PARC", "ZEL-PCON", "VCS-SARC", "ZEL-TANK"}) {
        SCOPED_TRACE(type);
        Piece flange = piece("ZEL-PFLG"), end = piece(type);
        link(flange["2"], end["1"]);
        head = manager().buildJointChain(flange["2"]);
        EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{flange.object}));
        manager().deleteChain(head);
    }
}

TEST_F(JointChainTest, WalkStopsOnReturningToItsStart)
{
    Piece a = piece("ZEL-PFLG"), b = piece("ZEL-PGSK"), c = piece("ZEL-PFLG");
    link(a["2"], b["1"]);
    link(b["2"], c["1"]);
    link(c["2"], a["1"]);
    head = manager().buildJointChain(a["2"]);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{a.object, b.object, c.object}));
}

// A ring that the walk enters from outside never leads back to the first part; the walk still ends where
// it meets a part it passed by the same end.
TEST_F(JointChainTest, WalkStopsInARingThatMissesItsStart)
{
    Piece start = piece("ZEL-PFLG"), b = piece("ZEL-PFLG"), c = piece("ZEL-PGSK"), d = piece("ZEL-PFLG");
    link(start["2"], b["1"]);
    link(b["2"], c["1"]);
    link(c["2"], d["1"]);
    d["2"]->addIndependentMarker(b["1"]);  // d leads back into b, which itself lists only the start
    head = manager().buildJointChain(start["2"]);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{start.object, b.object, c.object, d.object}));
}

TEST_F(JointChainTest, CollarsLeadToTheirLooseFlangeAndBack)
{
    Piece pipe = piece("ZEL-PIPE"), collar = piece("ZEL-PBND", {"1", "2", "3"}), loose = piece("ZEL-PFLG", {"1"});
    link(pipe["2"], collar["1"]);
    link(collar["3"], loose["1"]);
    owu_ConnectionManager& m = manager();

    ConnectionChainNode* intoCollar = m.nextChainNode(pipe["2"]);
    ASSERT_NE(intoCollar, nullptr);
    EXPECT_EQ(intoCollar->part, collar.object);
    EXPECT_EQ(intoCollar->marker1, collar["1"]);
    EXPECT_EQ(intoCollar->marker2, collar["3"]);
    EXPECT_EQ(intoCollar->end2, pointOf(collar.object, "3"));
    delete intoCollar;

    ConnectionChainNode* toFlange = m.nextChainNode(collar["3"]);
    ASSERT_NE(toFlange, nullptr);
    EXPECT_EQ(toFlange->part, loose.object);
    EXPECT_EQ(toFlange->marker1, loose["1"]);
    EXPECT_EQ(toFlange->end1, pointOf(loose.object, "1"));
    EXPECT_EQ(toFlange->end2, nullptr);
    EXPECT_EQ(toFlange->marker2, nullptr);
    delete toFlange;

    // From the loose flange into its collar at "3" and out at "2".
    ConnectionChainNode* back = m.nextChainNode(loose["1"]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->part, collar.object);
    EXPECT_EQ(back->marker1, collar["3"]);
    EXPECT_EQ(back->marker2, collar["2"]);
    delete back;

    // The whole walk from the pipe ends at the loose flange, which has no way on.
    boltHoles(pipe, "2", "4");
    head = m.buildJointChain(pipe["2"]);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{pipe.object, collar.object, loose.object}));
}

TEST_F(JointChainTest, ThePartAtAMarkerMustBeClear)
{
    owu_ConnectionManager& m = manager();
    Piece flange = piece("ZEL-PFLG"), other = piece("ZEL-PFLG"), line = piece("ZEL-3DCL");
    link(flange["2"], other["1"]);
    link(flange["2"], line["1"]);
    ConnectionChainNode* node = m.nextChainNode(flange["2"]);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->part, other.object);
    delete node;

    Piece third = piece("ZEL-PFLG");
    link(flange["2"], third["1"]);
    EXPECT_EQ(m.nextChainNode(flange["2"]), nullptr);

    EXPECT_EQ(m.nextChainNode(nullptr), nullptr);
    Piece alone = piece("ZEL-PFLG");
    EXPECT_EQ(m.nextChainNode(alone["2"]), nullptr);

    // A name the walk does not know, and a branch of a tee.
    Piece flangeWithFour = piece("ZEL-PFLG", {"1", "2", "4"}), tee = piece("ZEL-PTEE", {"1", "2", "3"});
    Piece source = piece("ZEL-PFLG"), teeSource = piece("ZEL-PFLG");
    link(source["2"], flangeWithFour["4"]);
    link(teeSource["2"], tee["3"]);
    EXPECT_EQ(m.nextChainNode(source["2"]), nullptr);
    ConnectionChainNode* branch = m.nextChainNode(teeSource["2"]);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->part, tee.object);
    EXPECT_EQ(branch->marker1, tee["3"]);
    delete branch;
}

TEST_F(JointChainTest, FlangeAndCollarShapes)
{
    owu_ConnectionManager& m = manager();
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const char*>> points;
        bool singleEnded;
        bool collar;
    };
    const std::vector<Case> cases = {
        {"ZEL-PFLG", {{"1", "VCS-CPX1"}}, true, false},
        {"ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}}, false, false},
        {"ZEL-PBND", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"3", "VCS-CP03"}}, false, true},
        {"ZEL-PBRD", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"3", "VCS-CP03"}}, false, true},
        {"ZEL-PBND", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}}, false, false},
        {"ZEL-PTEE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"3", "VCS-CP03"}}, false, false},
        {"ZEL-PGSK", {{"1", "VCS-CPX1"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        zel_WorldObject* object = typedPart(c.type, c.points);
        EXPECT_EQ(owu_ConnectionManager::isSingleEndedFlange(object), c.singleEnded);
        EXPECT_EQ(owu_ConnectionManager::isCollarWithLooseFlange(object), c.collar);
    }
    EXPECT_FALSE(owu_ConnectionManager::isSingleEndedFlange(nullptr));
    EXPECT_FALSE(owu_ConnectionManager::isCollarWithLooseFlange(nullptr));

    zel_WorldObject* flange = typedPart("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"5", "VCS-CP05"}});
    struct Holes {
        const char* point;
        const char* name;
        const char* value;
        bool holes;
    };
    const Holes holes[] = {
        {"2", "SCREW_NUM2", "4", true},  {"2", "SCREW_NUM2", "0", false}, {"2", "SCREW_NUM2", "", false},
        {"2", "SCREW_NUM1", "4", false}, {"5", "SCREW_NUM5", "8", true},  {"5", "SCREW_NUM5", "-2", false},
    };
    for (const Holes& h : holes) {
        SCOPED_TRACE(std::string(h.name) + "=" + h.value);
        zel_WorldObject* owner = typedPart("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}, {"5", "VCS-CP05"}});
        setText(pointOf(owner, h.point), h.name, h.value);
        ConnectionChainNode* node = m.createNode(owner, nullptr, nullptr, pointOf(owner, h.point));
        EXPECT_EQ(m.hasBoltHoles(node), h.holes);
        delete node;
    }
    ConnectionChainNode* endless = m.createNode(flange, nullptr, pointOf(flange, "1"), nullptr);
    EXPECT_FALSE(m.hasBoltHoles(endless));
    delete endless;
    EXPECT_FALSE(m.hasBoltHoles(nullptr));
}

TEST_F(JointChainTest, InsertNodeAfter)
{
    owu_ConnectionManager& m = manager();
    zel_WorldObject* a = world("ZEL-PFLG");
    zel_WorldObject* b = world("ZEL-PGSK");
    zel_WorldObject* c = world("ZEL-PFLG");
    head = m.insertNodeAfter(nullptr, a);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->next, nullptr);
    EXPECT_EQ(head->prev, nullptr);
    ConnectionChainNode* last = m.insertNodeAfter(head, c);
    ConnectionChainNode* middle = m.insertNodeAfter(head, b);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{a, b, c}));
    EXPECT_EQ(middle->graphic, nullptr);
    EXPECT_EQ(middle->end1, nullptr);
    EXPECT_EQ(middle->end2, nullptr);
    ConnectionChainNode* appended = m.insertNodeAfter(last, b);
    EXPECT_EQ(partsOf(head), (std::vector<zel_PropertyObject*>{a, b, c, b}));
    EXPECT_EQ(appended->next, nullptr);
    EXPECT_EQ(m.insertNodeAfter(head, nullptr), nullptr);
    EXPECT_EQ(partsOf(head).size(), 4u);
}

TEST_F(JointChainTest, PartsBetweenNeedBothEndsOwned)
{
    owu_ConnectionManager& m = manager();
    Piece left = piece("ZEL-PFLG"), right = piece("ZEL-PFLG");
    zel_ConnectionPoint* a = pointOf(left.object, "2");
    zel_ConnectionPoint* b = pointOf(right.object, "1");
    vc_Collection<zel_PropertyObject> found;
    EXPECT_FALSE(m.partsBetweenPoints(nullptr, b, vc_String("ZEL-PGSK"), found));
    EXPECT_FALSE(m.partsBetweenPoints(a, nullptr, vc_String("ZEL-PGSK"), found));
    EXPECT_EQ(found.count(), 0u);

    ConnectionChainNode* first = reinterpret_cast<ConnectionChainNode*>(&found);
    ConnectionChainNode* last = first;
    EXPECT_EQ(m.chainPartsBetweenPoints(a, nullptr, vc_String("ZEL-PGSK"), first, last), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(last, nullptr);

    ConnectionChainNode* node = m.createNode(left.object, left.graphic, nullptr, a);
    ConnectionChainNode* same = m.createNode(left.object, left.graphic, a, nullptr);
    EXPECT_FALSE(m.partsBetweenNodes(node, nullptr, vc_String("ZEL-PGSK"), found));
    EXPECT_FALSE(m.partsBetweenNodes(nullptr, same, vc_String("ZEL-PGSK"), found));
    EXPECT_FALSE(m.deletePartsBetweenNodes(node, same, vc_String("ZEL-PGSK")));
    EXPECT_FALSE(m.deletePartsBetweenNodes(nullptr, same, vc_String("ZEL-PGSK")));
    EXPECT_EQ(m.insertPartsBetweenNodes(nullptr, vc_String("ZEL-PGSK")), 0);
    node->next = same;
    same->prev = node;
    EXPECT_EQ(m.insertPartsBetweenNodes(node, vc_String("ZEL-PGSK")), 1);
    EXPECT_EQ(node->next, same);
    head = node;
}

TEST_F(JointChainTest, KeepFirstDeleteRestEmptiesTheCollection)
{
    owu_ConnectionManager& m = manager();
    vc_Collection<zel_PropertyObject> objects;
    EXPECT_EQ(m.keepFirstDeleteRest(objects), nullptr);
    zel_WorldObject* first = world("ZEL-PGSK");
    objects.append(first);
    objects.append(world("ZEL-PGSK"));
    objects.append(world("ZEL-PGSK"));
    EXPECT_EQ(m.keepFirstDeleteRest(objects), first);
    EXPECT_EQ(objects.count(), 0u);
    EXPECT_TRUE(isValid(first));
}

TEST_F(JointChainTest, PipeLineMembership)
{
    zel_WorldObject* pipeline = world("ZEL-PLIN");
    pipeline->setKindCode(1);
    zel_WorldObject* pipe = nullptr;
    zel_XConnection* pipeLine = line(10, &pipe, "ZEL-PIPE");
    zel_WorldObject* valve = nullptr;
    zel_XObjectGraphic* valveSymbol = symbol("ZEL-VALV", &valve);
    zel_WorldObject* outside = nullptr;
    zel_XObjectGraphic* outsideSymbol = symbol("ZEL-VALV", &outside);
    pipeline->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    pipeline->addSubObject(valve, ow_LinkKind::STRUCTURE);

    EXPECT_EQ(owu_ConnectionManager::pipeLineOf(pipe), pipeline);
    EXPECT_EQ(owu_ConnectionManager::pipeLineOf(valve), pipeline);
    EXPECT_EQ(owu_ConnectionManager::pipeLineOf(outside), nullptr);
    EXPECT_EQ(owu_ConnectionManager::pipeLineOf(nullptr), nullptr);

    // The connection line of a pipe does not count, even though the pipe lies in the pipe line.
    EXPECT_FALSE(owu_ConnectionManager::belongsToPipeLine(pipeLine));
    EXPECT_TRUE(owu_ConnectionManager::belongsToPipeLine(valveSymbol));
    EXPECT_FALSE(owu_ConnectionManager::belongsToPipeLine(outsideSymbol));
    EXPECT_FALSE(owu_ConnectionManager::belongsToPipeLine(nullptr));
    EXPECT_FALSE(owu_ConnectionManager::belongsToPipeLine(make<zel_XObjectGraphic>()));

    // A line of another object in the pipe line counts.
    zel_WorldObject* trace = nullptr;
    zel_XConnection* traceLine = line(5, &trace, "ZEL-HTRC");
    pipeline->addSubObject(trace, ow_LinkKind::STRUCTURE);
    EXPECT_TRUE(owu_ConnectionManager::belongsToPipeLine(traceLine));
}

}  // namespace
}  // namespace pipingtest
