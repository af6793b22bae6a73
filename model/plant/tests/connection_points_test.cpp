// Connection points on real databases: the flow direction from markers and connection lines, connecting and
// disconnecting with their notices, the property values that travel along connections by the map files, the
// objects' side of their points (type look-up, "CONNECTION_" values, values taken over, descriptions of the
// present connections) and the points and connection sets of copies.

#include "property_store_fixture.h"

#include "notice_recorder.h"

#include "ObjectListHolder.h"
#include "ObjectPairMap.h"
#include "ow_KernelState.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_SelectionManager.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace storetest {
namespace {

struct GraphicMarkers : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};
struct PointMarkers : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};

using modeltest::LinkNotice;

class ConnectionPointTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        ::mkdir(dir.file("cfg").c_str(), 0755);
        rewriteIni("GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n");
        zel_SelectionManager::instance().clearMapEntries();
    }
    void TearDown() override
    {
        zel_SelectionManager::instance().clearMapEntries();
        ObjectListHolder::objectList().clear();
        ow_KernelState::instance().setLoidCopy(false);
        ow_KernelState::instance().setCheckMode(0);
        UnitsTest::TearDown();
    }

    void mapFile(const std::string& lines)
    {
        wintest::writeBytes(dir.file("cfg/links.map"), lines);
        zel_SelectionManager::instance().clearMapEntries();
    }

    zel_ObjectWithGraphic* object(const char* type = "ZEL-PIPE")
    {
        auto* o = makeIn<zel_ObjectWithGraphic>(project());
        o->setType(type);
        return o;
    }
    zel_ConnectionPoint* point(zel_ObjectWithGraphic* owner, const char* name, const char* type = "")
    {
        auto* p = makeIn<zel_ConnectionPoint>(project());
        p->setName(zel_UcString(name));
        if (*type)
            p->setType(type);
        if (owner)
            owner->addConnectionPoint(p);
        return p;
    }
    zel_XConnectionMarker* marker(zel_ConnectionPoint* at, o_4b options, zel_XObjectGraphic* on = nullptr)
    {
        auto* m = makeIn<zel_XConnectionMarker>(project());
        plantlinks::xOptionsOf(m) = options;
        if (at) {
            EXPECT_EQ(at->addSubObject(m, 0x400), 1);
        }
        if (on)
            (on->*(&GraphicMarkers::pConnectionMarker)).add(m);
        return m;
    }
    // A connection line of an owner whose "FLOWDEF" is flowDefinition (none when negative).
    zel_XConnection* line(int flowDefinition)
    {
        zel_ObjectWithGraphic* owner = object("ZEL-PLIN");
        if (flowDefinition >= 0) {
            owner->setPropertyText(vc_String(L"FLOWDEF"), vc_String(std::to_wstring(flowDefinition).c_str()), false);
        }
        auto* l = makeIn<zel_XConnection>(project());
        owner->addObjectGraphic(l);
        return l;
    }

    static std::wstring valueOf(zel_PropertyObject* o, const wchar_t* name)
    {
        zel_Property* value = o->getProperty(zel_UcString(name));
        if (!value)
            return L"<none>";
        std::wstring text = value->value().asWChar();
        o->deleteProperty(value);
        return text;
    }
    static void set(zel_PropertyObject* o, const wchar_t* name, const wchar_t* text)
    {
        o->setPropertyText(vc_String(name), vc_String(text), false);
    }
    std::vector<LinkNotice> notices() { return m_recorder.takeLinks(); }
    static std::vector<zel_ConnectionPoint*> partners(zel_ConnectionPoint* p)
    {
        vc_Collection<zel_ConnectionPoint> points;
        p->getConnectedPoints(points);
        std::vector<zel_ConnectionPoint*> out;
        for (std::uint32_t i = 0; i < points.count(); ++i)
            out.push_back(points.at(i));
        return out;
    }
    static std::vector<std::string> names(zel_ObjectWithGraphic* o)
    {
        vc_Collection<zel_ConnectionPoint> points;
        o->getConnectionPoints(points);
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < points.count(); ++i)
            out.push_back(vc_String(points.at(i)->name().asWChar()).asChar());
        return out;
    }

    modeltest::NoticeRecorder m_recorder;
};

// --- flow direction --------------------------------------------------------------------------------------------

TEST_F(ConnectionPointTest, FlowDirectionFollowsTheLineEndsOfTheMarkers)
{
    constexpr o_4b S = 0x10, E = 0x20, N = 0;
    struct Marker {
        o_4b end;
        int flowDefinition;  // -2: the marker lies on no graphic; -1: on a plain object graphic
    };
    const struct {
        const char* name;
        std::vector<Marker> markers;
        int expected;
    } cases[] = {
        {"no marker", {}, 0},
        {"start of a line", {{S, 1}}, 1},
        {"end of a line", {{E, 1}}, 2},
        {"two starts", {{S, 1}, {S, 1}}, 1},
        {"start then end", {{S, 1}, {E, 1}}, 0},
        {"end then start", {{E, 1}, {S, 1}}, 0},
        {"a marker at no end leaves the decision", {{N, 1}, {E, 1}}, 2},
        {"a line without flow definition", {{S, 0}}, 0},
        {"a line of flow definition 2 overrides", {{E, 1}, {E, 2}}, 0},
        {"an owner without FLOWDEF counts as 0", {{S, -3}}, 0},
        {"a marker on no graphic", {{S, -2}}, 1},
        {"a marker on a plain object graphic", {{E, -1}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_ConnectionPoint* p = point(object(), "A");
        for (const Marker& m : c.markers) {
            zel_XObjectGraphic* on = nullptr;
            if (m.flowDefinition == -1) {
                on = makeIn<zel_XObjectGraphic>(project());
                object()->addObjectGraphic(on);
            } else if (m.flowDefinition == -3) {
                on = line(-1);
            } else if (m.flowDefinition >= 0) {
                on = line(m.flowDefinition);
            }
            marker(p, m.end, on);
        }
        EXPECT_EQ(p->flowDirection(), c.expected);
    }
}

TEST_F(ConnectionPointTest, DirectedWalksFollowTheFlowOfThePoints)
{
    // P's point sits at the end of a line (2), Q's at its start (1); R's point is undecided.
    zel_ObjectWithGraphic* P = object();
    zel_ObjectWithGraphic* Q = object();
    zel_ObjectWithGraphic* R = object();
    zel_XConnection* l = line(1);
    zel_ConnectionPoint* p = point(P, "A");
    zel_ConnectionPoint* q = point(Q, "B");
    zel_ConnectionPoint* r = point(R, "C");
    marker(p, 0x20, l);
    marker(q, 0x10, l);
    p->connect(q);
    r->connect(q);

    auto walk = [](zel_ObjectWithGraphic* o, int kinds) {
        vc_Collection<zel_PropertyObject> result;
        o->collectSubObjects(result, kinds, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            out.push_back(result.at(i));
        return out;
    };
    using V = std::vector<zel_PropertyObject*>;
    EXPECT_EQ(walk(P, ow_LinkKind::CON_OUT), V{Q});
    EXPECT_EQ(walk(P, ow_LinkKind::CON_IN), V{});
    EXPECT_EQ(walk(Q, ow_LinkKind::CON_IN), (V{P, R}));
    EXPECT_EQ(walk(Q, ow_LinkKind::CON_OUT), V{});
    // An undecided point goes by its partner's direction.
    EXPECT_EQ(walk(R, ow_LinkKind::CON_IN), V{Q});
    EXPECT_EQ(walk(R, ow_LinkKind::CON_OUT), V{});
    EXPECT_EQ(walk(Q, ow_LinkKind::CONNECTED), (V{P, R}));
}

// --- connecting ------------------------------------------------------------------------------------------------

TEST_F(ConnectionPointTest, ConnectLinksBothSidesOnceAndAnnouncesOnlyANewConnection)
{
    zel_ConnectionPoint* a = point(object(), "A");
    zel_ConnectionPoint* b = point(object(), "B");
    notices();

    a->connect(b);
    EXPECT_EQ(partners(a), std::vector<zel_ConnectionPoint*>{b});
    EXPECT_EQ(partners(b), std::vector<zel_ConnectionPoint*>{a});
    EXPECT_TRUE(b->isConnectedTo(a));
    EXPECT_EQ(notices(), (std::vector<LinkNotice>{{a, b, ow_LinkKind::CONNECTED, true}}));

    for (zel_ConnectionPoint* again : {b, a, static_cast<zel_ConnectionPoint*>(nullptr)}) {
        a->connect(again);
        EXPECT_TRUE(notices().empty());
    }
    b->connect(a);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(partners(a).size(), 1u);
    EXPECT_FALSE(a->isConnectedTo(nullptr));

    // Points without owners are linked all the same.
    zel_ConnectionPoint* loose1 = point(nullptr, "X");
    zel_ConnectionPoint* loose2 = point(nullptr, "Y");
    loose1->connect(loose2);
    EXPECT_TRUE(loose2->isConnectedTo(loose1));
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(ConnectionPointTest, DisconnectRunsAlsoForPointsThatAreNotConnected)
{
    zel_ConnectionPoint* a = point(object(), "A");
    zel_ConnectionPoint* b = point(object(), "B");
    zel_ConnectionPoint* c = point(object(), "C");
    a->connect(b);
    a->connect(c);
    notices();
    a->disconnect(b);
    EXPECT_EQ(partners(a), std::vector<zel_ConnectionPoint*>{c});
    EXPECT_TRUE(partners(b).empty());
    EXPECT_EQ(notices(), (std::vector<LinkNotice>{{a, b, ow_LinkKind::CONNECTED, false}}));
    a->disconnect(b);
    EXPECT_EQ(notices(), (std::vector<LinkNotice>{{a, b, ow_LinkKind::CONNECTED, false}}));
    a->disconnect(nullptr);
    EXPECT_TRUE(notices().empty());
}

TEST_F(ConnectionPointTest, SubObjectOperationsConnectPointsAndKeepMarkers)
{
    zel_ConnectionPoint* a = point(object(), "A");
    zel_ConnectionPoint* b = point(object(), "B");
    zel_XConnectionMarker* m1 = marker(nullptr, 0);
    zel_XConnectionMarker* m2 = marker(nullptr, 0);
    const struct {
        const char* name;
        bool add;
        zel_PropertyObject* other;
        int kind;
        int expected;
    } cases[] = {
        {"a point whatever the kind", true, b, ow_LinkKind::STRUCTURE, 1},
        {"itself", true, a, 0x400, 0},
        {"nothing", true, nullptr, 0x400, 0},
        {"a marker by 0x400", true, m1, 0x400, 1},
        {"a marker twice", true, m1, 0x400, 1},
        {"a marker by another kind", true, m2, ow_LinkKind::CONNECTED, 0},
        {"a second marker", true, m2, 0x400, 1},
        {"a marker given up", false, m1, 0x400, 1},
        {"a point given up", false, b, 0x400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.add ? a->addSubObject(c.other, c.kind) : a->removeSubObject(c.other, c.kind), c.expected);
    }
    EXPECT_FALSE(a->isConnectedTo(b));
    EXPECT_EQ((a->*(&PointMarkers::pConMarks)).size(), 1u);
    EXPECT_EQ(m2->getConnectionPoint(), a);
    EXPECT_EQ(m1->getConnectionPoint(), nullptr);

    vc_Collection<zel_PropertyObject> markers;
    a->collectSubObjects(markers, 0x400, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(markers.count(), 1u);
    EXPECT_EQ(markers.at(0), m2);
    markers.clear();
    a->collectSubObjects(markers, ow_LinkKind::CONNECTED, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(markers.count(), 0u);

    // removeMarker answers whether the last marker went.
    marker(a, 0);
    EXPECT_FALSE(a->removeMarker(m2));
    EXPECT_FALSE(a->removeMarker(nullptr));
}

TEST_F(ConnectionPointTest, DeletionCutsOnlyConnectionsLeavingTheSet)
{
    zel_ConnectionPoint* a = point(object(), "A");
    zel_ConnectionPoint* inside = point(object(), "B");
    zel_ConnectionPoint* outside = point(object(), "C");
    a->connect(inside);
    a->connect(outside);
    notices();
    vc_Collection<zel_PersistentObject> set;
    set.append(a);
    set.append(inside);
    vc_Collection<vc_LinkAction> actions;
    a->collectGraphics(set, actions);
    EXPECT_EQ(partners(a), std::vector<zel_ConnectionPoint*>{inside});
    ASSERT_EQ(actions.count(), 1u);
    EXPECT_EQ(actions.at(0)->linkedObject(), outside);
    EXPECT_EQ(actions.at(0)->removed(), 1);
    EXPECT_EQ(notices().size(), 2u);  // the disconnect's notice and the deletion's own
    actions.clearAndDestroy();
}

TEST_F(ConnectionPointTest, CleanUpPutsAPointBackIntoItsOwnersList)
{
    zel_ObjectWithGraphic* owner = object();
    zel_ConnectionPoint* p = point(owner, "A");
    // The owner's side loses the point while the point still names the owner.
    struct OwnerPoints : zel_ObjectWithGraphic {
        using zel_ObjectWithGraphic::pConnectionPoints;
    };
    auto& list = owner->*(&OwnerPoints::pConnectionPoints);
    plantlinks::removeOneSided(owner, list, 0);
    ASSERT_EQ(p->getGraphicObject(), owner);

    EXPECT_TRUE(p->clean(false, 0));
    EXPECT_TRUE(list.is_empty());
    EXPECT_TRUE(p->clean(true, 2));
    EXPECT_EQ(names(owner), std::vector<std::string>{"A"});
    EXPECT_FALSE(p->clean(true, 2));

    // A partner whose list lacks this point is dropped with link check 1.
    zel_ConnectionPoint* q = point(object(), "B");
    p->connect(q);
    plantlinks::removeOneSided(q, plantlinks::partnersOf(q), 0);
    EXPECT_TRUE(p->clean(false, 1));
    EXPECT_TRUE(partners(p).empty());
}

TEST_F(ConnectionPointTest, LinkedValuesOfAPointComeFromItsOwner)
{
    const struct {
        const char* name;
        int accessType;
        const wchar_t* formula;
        bool owned;
        const wchar_t* expected;
    } cases[] = {
        {"linkable", ow_PropertyAccessType::LINKABLE, L"OWNER.DN", true, L"80"},
        {"first link", ow_PropertyAccessType::FIRSTLINK, L"OWNER.DN.X", true, L"80"},
        {"direct major", ow_PropertyAccessType::DIRECTMAJOR, L"OWNER.DN", true, L"80"},
        {"quick link", ow_PropertyAccessType::QUICKLINK, L"OWNER.DN", true, L"80"},
        {"editable keeps its own", ow_PropertyAccessType::EDITABLE, L"OWNER.DN", true, L"own"},
        {"no owner keeps its own", ow_PropertyAccessType::LINKABLE, L"OWNER.DN", false, L"own"},
        {"the owner lacks the property", ow_PropertyAccessType::LINKABLE, L"OWNER.PN", true, L"own"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string type = "VCS-CPT" + std::to_string(n++);
        ow_PropertyDefinition* definition = newDefinition(project(), "SIZE", type.c_str());
        definition->setAccessType(c.accessType);
        definition->setUcFormula(zel_UcString(c.formula));
        zel_ObjectWithGraphic* owner = object();
        set(owner, L"DN", L"80");
        zel_ConnectionPoint* p = point(nullptr, "A", type.c_str());
        set(p, L"SIZE", L"own");
        if (c.owned)
            owner->addConnectionPoint(p);
        EXPECT_EQ(valueOf(p, L"SIZE"), c.expected);
    }
}

// --- property exchange ---------------------------------------------------------------------------------------

class ConnectionExchangeTest : public ConnectionPointTest {
protected:
    // A pipe and a pump, point "OUT" of the pipe and "IN" of the pump.
    void SetUp() override
    {
        ConnectionPointTest::SetUp();
        pipe = object("ZEL-PIPE");
        pump = object("ZEL-PUMP");
        out = point(pipe, "OUT");
        in = point(pump, "IN");
    }
    zel_ObjectWithGraphic* pipe = nullptr;
    zel_ObjectWithGraphic* pump = nullptr;
    zel_ConnectionPoint* out = nullptr;
    zel_ConnectionPoint* in = nullptr;
};

TEST_F(ConnectionExchangeTest, AnEmptyTextTakesTheSendersValueOnConnect)
{
    mapFile("ZEL-PIPE;MEDIUM;>;OUT;K1\nZEL-PUMP;FLUID;<;IN;K1\n");
    set(pipe, L"MEDIUM", L"water");
    const struct {
        const wchar_t* target;
        const wchar_t* expected;
    } cases[] = {
        {L"", L"water"},    {L"999999999", L"water"}, {L"UNDEFINED", L"water"}, {L"NONE", L"water"},
        {L"none", L"none"}, {L" NONE", L" NONE"},     {L"oil", L"oil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.target).asChar()));
        set(pump, L"FLUID", c.target);
        out->connect(in);
        EXPECT_EQ(valueOf(pump, L"FLUID"), c.expected);
        EXPECT_EQ(valueOf(pipe, L"MEDIUM"), L"water");
        out->disconnect(in);
    }
}

TEST_F(ConnectionExchangeTest, DirectionsAndPairingKeysDecideWhichWayAValueGoes)
{
    // Each side starts with its own value or empty; P is the pipe's, Q the pump's.
    const struct {
        const char* name;
        const char* pipeLine;
        const char* pumpLine;
        bool pipeListed;
        bool pumpListed;
        const wchar_t* pipeStart;
        const wchar_t* pumpStart;
        const wchar_t* pipeAfter;
        const wchar_t* pumpAfter;
    } cases[] = {
        {"out to in", ">;OUT;K", "<;IN;K", false, false, L"P", L"", L"P", L"P"},
        {"out to both", ">;OUT;K", "<>;IN;K", false, false, L"P", L"", L"P", L"P"},
        {"in from out", "<;OUT;K", ">;IN;K", false, false, L"", L"Q", L"Q", L"Q"},
        {"both from out", "<>;OUT;K", ">;IN;K", false, false, L"", L"Q", L"Q", L"Q"},
        {"keys differ", ">;OUT;K", "<;IN;L", false, false, L"P", L"", L"P", L""},
        {"out and out", ">;OUT;K", ">;IN;K", false, false, L"P", L"", L"P", L""},
        {"in and in", "<;OUT;K", "<;IN;K", false, false, L"P", L"", L"P", L""},
        {"no direction", "-;OUT;K", "<;IN;K", false, false, L"P", L"", L"P", L""},
        {"both ways, neither listed", "<>;OUT;K", "<>;IN;K", false, false, L"P", L"", L"P", L""},
        {"both ways, both listed", "<>;OUT;K", "<>;IN;K", true, true, L"P", L"", L"P", L""},
        {"both ways, the pump listed", "<>;OUT;K", "<>;IN;K", false, true, L"P", L"", L"P", L"P"},
        {"both ways, the pipe listed", "<>;OUT;K", "<>;IN;K", true, false, L"", L"Q", L"Q", L"Q"},
        {"both ways, the pipe listed but full", "<>;OUT;K", "<>;IN;K", true, false, L"P", L"Q", L"P", L"Q"},
        {"another point", ">;OTHER;K", "<;IN;K", false, false, L"P", L"", L"P", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mapFile(std::string("ZEL-PIPE;V;") + c.pipeLine + "\nZEL-PUMP;V;" + c.pumpLine + "\n");
        ObjectListHolder::objectList().clear();
        if (c.pipeListed)
            ObjectListHolder::objectList().append(pipe);
        if (c.pumpListed)
            ObjectListHolder::objectList().append(pump);
        set(pipe, L"V", c.pipeStart);
        set(pump, L"V", c.pumpStart);
        out->connect(in);
        EXPECT_EQ(valueOf(pipe, L"V"), c.pipeAfter);
        EXPECT_EQ(valueOf(pump, L"V"), c.pumpAfter);
        out->disconnect(in);
    }
}

TEST_F(ConnectionExchangeTest, NumbersAreEmptyByTheirDataType)
{
    newDefinition(project(), "LEVEL_R", "ZEL-PUMP")->setDataType(2);
    newDefinition(project(), "LEVEL_I", "ZEL-PUMP")->setDataType(1);
    ow_PropertyDefinition* magnitude = newDefinition(project(), "LEVEL_M", "ZEL-PUMP");
    magnitude->setDataType(3);
    magnitude->setUcUnit(zel_UcString(L"m"));
    mapFile("ZEL-PIPE;LEVEL;>;OUT;K\nZEL-PUMP;LEVEL_R;<;IN;K\nZEL-PUMP;LEVEL_I;<;IN;K\nZEL-PUMP;LEVEL_M;<;IN;K\n");
    set(pipe, L"LEVEL", L"7");
    const struct {
        const wchar_t* name;
        const wchar_t* target;
        bool taken;
    } cases[] = {
        {L"LEVEL_R", L"0", true},          {L"LEVEL_R", L"999999999", true},
        {L"LEVEL_R", L"0.0000001", false}, {L"LEVEL_R", L"3", false},
        {L"LEVEL_I", L"0", true},          {L"LEVEL_I", L"999999999", true},
        {L"LEVEL_I", L"5", false},         {L"LEVEL_M", L"0.00000000001", true},
        {L"LEVEL_M", L"0.001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.name).asChar()) + "=" + vc_String(c.target).asChar());
        for (const wchar_t* name : {L"LEVEL_R", L"LEVEL_I", L"LEVEL_M"})
            set(pump, name, L"5");
        set(pump, c.name, c.target);
        out->connect(in);
        const std::wstring after = valueOf(pump, c.name);
        if (c.taken)
            EXPECT_EQ(std::stod(after), 7.0) << vc_String(after.c_str()).asChar();
        else
            EXPECT_NE(after.empty() ? 0.0 : std::stod(after), 7.0);
        out->disconnect(in);
    }
}

TEST_F(ConnectionExchangeTest, DisconnectResetsUnlessAPointOfADigitTypeStillHolds)
{
    for (const char* name : {"FLUID", "FLUID2"}) {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PUMP");
        definition->setStandardProperty(zel_UcString(L"std"), false);
        definition->setDefaultProperty(true);
    }
    const struct {
        const char* name;
        const char* targetName;
        const char* otherPointType;  // a further connection of the pump at another point; "" for none
        const wchar_t* expected;
    } cases[] = {
        {"no other connection", "FLUID", "", L"std"},
        {"still connected at a digit type", "FLUID", "VCS-CPX1", L"oil"},
        {"still connected at another type", "FLUID", "VCS-CPSY", L"std"},
        {"a digit-ended property is always reset", "FLUID2", "VCS-CPX1", L"std"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mapFile(std::string("ZEL-PIPE;MEDIUM;>;OUT;K\nZEL-PUMP;") + c.targetName + ";<;IN;K\n");
        zel_ObjectWithGraphic* other = nullptr;
        zel_ConnectionPoint* second = nullptr;
        if (*c.otherPointType) {
            second = point(pump, "SIDE", c.otherPointType);
            other = object("ZEL-VALV");
            second->connect(point(other, "X"));
        }
        set(pump, vc_String(c.targetName).asWChar(), L"oil");
        out->disconnect(in);
        EXPECT_EQ(valueOf(pump, vc_String(c.targetName).asWChar()), c.expected);
        if (second)
            pump->removeConnectionPoint(second);
    }
}

TEST_F(ConnectionExchangeTest, APointWithoutOwnerExchangesNothing)
{
    mapFile("ZEL-PIPE;MEDIUM;>;OUT;K\nZEL-PUMP;FLUID;<;IN;K\n");
    set(pipe, L"MEDIUM", L"water");
    set(pump, L"FLUID", L"");
    zel_ConnectionPoint* loose = point(nullptr, "OUT");
    loose->connect(in);
    EXPECT_EQ(valueOf(pump, L"FLUID"), L"");
    in->exchangeConnectionProperties(loose, 0);
    loose->exchangeConnectionProperties(in, 0);
    EXPECT_EQ(valueOf(pump, L"FLUID"), L"");
}

// --- the object's side of its points ---------------------------------------------------------------------------

TEST_F(ConnectionPointTest, NewPointsTakeTheirTypeFromTheTypeTable)
{
    ow_GlobalElements* elements = elementsOf(project());
    for (const char* type : {"VCS-CPX1", "VCS-CPX2"}) {
        auto* templ = makeIn<zel_ConnectionPoint>(project());
        templ->setType(type);
        set(templ, L"DN", L"50");
        ASSERT_TRUE(elements->addConnectionPoint(templ));
    }
    elements->addTypeNameFromTokens(zel_TokenString(zel_String("ZEL-PIPE;A;VCS-CPX1"), ";"));
    elements->addTypeNameFromTokens(zel_TokenString(zel_String("ZEL-PIPE;DEFAULT;VCS-CPX2"), ";"));
    const struct {
        const char* name;
        const char* given;
        const char* type;
        const wchar_t* dn;
    } cases[] = {
        {"A", "", "VCS-CPX1", L"50"},          // by type code and name
        {"B", "", "VCS-CPX2", L"50"},          // by the default key
        {"C", "VCS-CPX1", "VCS-CPX1", L"50"},  // given
        {"D", "VCS-NONE", "", L"<none>"},      // no template: empty, without a type code
    };
    zel_ObjectWithGraphic* pipe = object("ZEL-PIPE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_ConnectionPoint* p = pipe->createConnectionPoint(zel_String(c.name), zel_String(c.given));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->type().asChar(), c.type);
        EXPECT_EQ(valueOf(p, L"DN"), c.dn);
        EXPECT_EQ(p->getGraphicObject(), pipe);
        EXPECT_EQ(p->databaseName(), project());
    }
    // Values of a template point pass to the object that takes it.
    EXPECT_EQ(valueOf(pipe, L"DN"), L"50");
    EXPECT_EQ(names(pipe), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(ConnectionPointTest, TakingAPointFillsItsConnectionValueAndTakesOverMissingValues)
{
    const struct {
        const char* name;
        const char* type;
        bool connectionValue;
        bool takesValues;
    } cases[] = {
        {"P1", "VCS-CPSY", true, true}, {"P2", "VCS-CPSL", false, true},        {"EXTERNAL_1", "VCS-CPLC", true, false},
        {"P3", "VCS-CPLC", true, true}, {"EXTERNAL_2", "VCS-CPSY", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_ObjectWithGraphic* o = object();
        set(o, L"KEEP", L"mine");
        zel_ConnectionPoint* p = point(nullptr, c.name, c.type);
        set(p, L"KEEP", L"theirs");
        set(p, L"EXTRA", L"x");
        o->addConnectionPoint(p);
        const std::wstring connection = L"CONNECTION_" + std::wstring(vc_String(c.name).asWChar());
        EXPECT_EQ(valueOf(o, connection.c_str()), c.connectionValue ? vc_String(c.name).asWChar() : L"<none>");
        EXPECT_EQ(valueOf(o, L"EXTRA"), c.takesValues ? L"x" : L"<none>");
        EXPECT_EQ(valueOf(o, L"KEEP"), L"mine");

        // Giving it up resets the connection value; the values taken over stay.
        o->removeConnectionPoint(p);
        EXPECT_EQ(p->getGraphicObject(), nullptr);
        const std::wstring after = valueOf(o, connection.c_str());
        EXPECT_TRUE(after == L"<none>" || after.empty()) << vc_String(after.c_str()).asChar();
        EXPECT_EQ(valueOf(o, L"EXTRA"), c.takesValues ? L"x" : L"<none>");
    }
}

TEST_F(ConnectionPointTest, AValueTakenOverGetsTheDescriptionItsPointTypeKeepsForObjects)
{
    ow_PropertyDefinition* description = newDefinition(project(), "DN_OBJECTPROPDEF", "VCS-CPX1");
    description->setDataType(3);
    description->setUcUnit(zel_UcString(L"mm"));
    zel_ObjectWithGraphic* o = object();
    zel_ConnectionPoint* p = point(nullptr, "A", "VCS-CPX1");
    set(p, L"DN", L"80");
    set(p, L"PN", L"16");
    o->addConnectionPoint(p);
    auto definitionOf = [&](const wchar_t* name) {
        zel_Property* value = o->getProperty(zel_UcString(name));
        EXPECT_NE(value, nullptr);
        ow_PropertyDefinition* definition = value ? value->definition() : nullptr;
        o->deleteProperty(value);
        return definition;
    };
    ow_PropertyDefinition* dn = definitionOf(L"DN");
    ASSERT_NE(dn, nullptr);
    EXPECT_EQ(dn->dataType(), 3);
    EXPECT_EQ(std::wstring(dn->ucUnit().asWChar()), L"mm");
    EXPECT_STREQ(dn->name().asChar(), "DN");
    EXPECT_STREQ(dn->objectType().asChar(), "ZEL-PIPE");
    ow_PropertyDefinition* pn = definitionOf(L"PN");
    ASSERT_NE(pn, nullptr);
    EXPECT_FALSE(pn->testOption(ow_PropertyDefinition::HasDataType));
    EXPECT_EQ(valueOf(o, L"DN"), L"80");
}

TEST_F(ConnectionPointTest, TakingAnOwnPointAgainAnnouncesBothAndRefillsTheValue)
{
    zel_ObjectWithGraphic* o = object();
    zel_ConnectionPoint* p = point(o, "A");
    set(o, L"CONNECTION_A", L"");
    notices();
    o->addConnectionPoint(p);
    EXPECT_EQ(notices(),
              (std::vector<LinkNotice>{{o, p, ow_LinkKind::CONNECTED, false}, {o, p, ow_LinkKind::CONNECTED, true}}));
    EXPECT_EQ(valueOf(o, L"CONNECTION_A"), L"A");
    EXPECT_EQ(names(o), std::vector<std::string>{"A"});

    // A point taken from another object leaves it.
    zel_ObjectWithGraphic* other = object();
    other->addConnectionPoint(p);
    EXPECT_TRUE(names(o).empty());
    EXPECT_EQ(p->getGraphicObject(), other);
}

TEST_F(ConnectionPointTest, PointsAreFoundByNameAndConnectionsDescribed)
{
    zel_ObjectWithGraphic* pipe = object();
    zel_ObjectWithGraphic* pump = object("ZEL-PUMP");
    zel_ConnectionPoint* first = point(pipe, "A");
    zel_ConnectionPoint* second = point(pipe, "A");
    zel_ConnectionPoint* b = point(pipe, "B");
    zel_ConnectionPoint* in = point(pump, "IN");
    EXPECT_EQ(pipe->findConnectionPoint(zel_String("A")), first);
    EXPECT_EQ(pipe->findConnectionPoint(zel_String("Z")), nullptr);
    EXPECT_NE(second, first);

    EXPECT_FALSE(pipe->connectPoints(pump, vc_String(L"Z"), vc_String(L"IN")));
    EXPECT_FALSE(pipe->connectPoints(pump, vc_String(L"B"), vc_String(L"Z")));
    EXPECT_EQ(names(pump), std::vector<std::string>{"IN"});
    EXPECT_TRUE(pipe->connectPoints(pump, vc_String(L"B"), vc_String(L"IN")));
    EXPECT_TRUE(b->isConnectedTo(in));
    first->connect(b);  // within the pipe: not listed

    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<vc_TokenString> descriptions;
    pipe->collectConnectionPoints(objects, descriptions);
    ASSERT_EQ(objects.count(), 1u);
    ASSERT_EQ(descriptions.count(), 1u);
    EXPECT_EQ(objects.at(0), pump);
    EXPECT_STREQ(descriptions.at(0)->asChar(), "B;IN");
    descriptions.clearAndDestroy();
}

TEST_F(ConnectionPointTest, TheConnectionSetNumberIsAnIntegerValue)
{
    zel_ObjectWithGraphic* o = object("ZEL-CSET");
    EXPECT_EQ(o->connectionSetObjectNumber(), 0);
    o->setConnectionSetObjectNumber(12);
    EXPECT_EQ(o->connectionSetObjectNumber(), 12);
    o->setConnectionSetObjectNumber(7);
    EXPECT_EQ(o->connectionSetObjectNumber(), 7);
}

TEST_F(ConnectionPointTest, UnconnectedPointsGiveTheirValuesBackOnlyOnObjectsWithGraphics)
{
    zel_ObjectWithGraphic* o = object();
    zel_ConnectionPoint* loose = point(nullptr, "A");
    set(loose, L"DN", L"80");
    o->addConnectionPoint(loose);
    zel_ConnectionPoint* joined = point(o, "B");
    joined->connect(point(object(), "C"));
    ASSERT_EQ(valueOf(o, L"DN"), L"80");

    o->resetUnconnectedPointProperties();
    EXPECT_EQ(valueOf(o, L"DN"), L"80");  // no object graphic: nothing happens
    o->addObjectGraphic(makeIn<zel_XObjectGraphic>(project()));
    o->resetUnconnectedPointProperties();
    EXPECT_NE(valueOf(o, L"DN"), L"80");
    EXPECT_NE(valueOf(o, L"CONNECTION_A"), L"A");
    EXPECT_EQ(valueOf(o, L"CONNECTION_B"), L"B");
}

// --- copies ----------------------------------------------------------------------------------------------------

TEST_F(ConnectionPointTest, ACopyGetsCopiesOfItsSourcesPointsWithoutTheirConnections)
{
    zel_ObjectWithGraphic* source = object();
    zel_ConnectionPoint* a = point(source, "A");
    point(source, "L", "VCS-CPLC");
    point(source, "EXTERNAL_X");
    a->connect(point(object(), "Z"));
    zel_ObjectWithGraphic* copy = object();
    ObjectPairMap pairs;
    pairs.add(source, copy, false);
    copy->changeHook(pairs);
    EXPECT_EQ(names(copy), std::vector<std::string>{"A"});
    zel_ConnectionPoint* copied = copy->findConnectionPoint(zel_String("A"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, a);
    EXPECT_TRUE(partners(copied).empty());
    EXPECT_EQ(pairs.secondOf(a), copied);
}

// A check-in or check-out copy takes the point that the source point's stored id names in the copy's
// database instead of making a new one; a plain copy, or a source point that names none, gets a new one.
TEST_F(ConnectionPointTest, ACheckInCopyTakesThePointTheSourcesPointNames)
{
    const struct {
        const char* name;
        bool loidCopy;
        bool namesTwin;
        bool takesTwin;
    } cases[] = {
        {"a plain copy", false, true, false},
        {"a check-in copy", true, true, true},
        {"a check-in copy of a point that names none", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_ObjectWithGraphic* source = object();
        zel_ConnectionPoint* a = point(source, "A");
        zel_ConnectionPoint* twin = point(nullptr, "A");
        if (c.namesTwin)
            a->setLoidFromObject(twin);
        zel_ObjectWithGraphic* copy = object();
        ObjectPairMap pairs;
        pairs.add(source, copy, false);
        ow_KernelState::instance().setLoidCopy(c.loidCopy);
        copy->changeHook(pairs);
        ow_KernelState::instance().setLoidCopy(false);
        zel_ConnectionPoint* taken = copy->findConnectionPoint(zel_String("A"));
        ASSERT_NE(taken, nullptr);
        EXPECT_NE(taken, a);
        EXPECT_EQ(taken == twin, c.takesTwin);
        EXPECT_EQ(twin->getGraphicObject() == copy, c.takesTwin);
        // Only a point made for the copy is entered into the pairs.
        EXPECT_EQ(pairs.secondOf(a), c.takesTwin ? nullptr : taken);
        EXPECT_EQ(names(copy), std::vector<std::string>{"A"});
        EXPECT_EQ(a->getGraphicObject(), source);
    }
}

TEST_F(ConnectionPointTest, ACopiedConnectionSetIsLinkedToItsMembersOrTheirCopies)
{
    const struct {
        const char* name;
        bool memberCopied;
        int checkMode;
        bool linkedToOriginal;
        bool linkedToCopy;
    } cases[] = {
        {"member not copied", false, 0, true, false},
        {"member copied too", true, 0, false, true},
        {"check mode: only copied members", false, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ow_KernelState::instance().setCheckMode(c.checkMode);
        zel_ObjectWithGraphic* set = object("ZEL-CSET");
        zel_ObjectWithGraphic* member = object();
        zel_ConnectionPoint* setPoint = point(set, "CSET1");
        zel_ConnectionPoint* memberPoint = point(member, "CSET1");
        setPoint->connect(memberPoint);
        zel_ObjectWithGraphic* setCopy = object("ZEL-CSET");
        zel_ObjectWithGraphic* memberCopy = object();
        zel_ConnectionPoint* memberCopyPoint = point(memberCopy, "CSET1");
        ObjectPairMap pairs;
        pairs.add(set, setCopy, false);
        if (c.memberCopied)
            pairs.add(member, memberCopy, false);
        setCopy->changeHook(pairs);
        zel_ConnectionPoint* fresh = setCopy->findConnectionPoint(zel_String("CSET1"));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->isConnectedTo(memberPoint), c.linkedToOriginal);
        EXPECT_EQ(fresh->isConnectedTo(memberCopyPoint), c.linkedToCopy);
        EXPECT_TRUE(setPoint->isConnectedTo(memberPoint));
    }
}

TEST_F(ConnectionPointTest, ConnectedPointsCopiedTogetherAreConnectedOnceBetweenTheCopies)
{
    zel_ObjectWithGraphic* P = object();
    zel_ObjectWithGraphic* Q = object();
    zel_ConnectionPoint* a = point(P, "A");
    zel_ConnectionPoint* b = point(Q, "B");
    zel_ConnectionPoint* third = point(object(), "C");
    a->connect(b);
    a->connect(third);
    zel_ObjectWithGraphic* P2 = object();
    zel_ObjectWithGraphic* Q2 = object();
    zel_ConnectionPoint* a2 = a->copyPersistent();
    zel_ConnectionPoint* b2 = b->copyPersistent();
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->getGraphicObject(), nullptr);
    ObjectPairMap pairs;
    pairs.add(P, P2, false);
    pairs.add(Q, Q2, false);
    pairs.add(a, a2, false);
    pairs.add(b, b2, false);
    notices();
    a2->changeHook(pairs);
    b2->changeHook(pairs);
    P2->changeHook(pairs);
    Q2->changeHook(pairs);
    EXPECT_EQ(a2->getGraphicObject(), P2);
    EXPECT_EQ(b2->getGraphicObject(), Q2);
    EXPECT_EQ(partners(a2), std::vector<zel_ConnectionPoint*>{b2});
    EXPECT_EQ(names(P2), std::vector<std::string>{"A"});
    int connects = 0;
    for (const LinkNotice& n : notices())
        connects += std::get<2>(n) == ow_LinkKind::CONNECTED && std::get<3>(n) &&
                    dynamic_cast<zel_ConnectionPoint*>(std::get<0>(n)) != nullptr;
    EXPECT_EQ(connects, 1);
}

}  // namespace
}  // namespace storetest
