// Connection markers on real databases: what a new marker holds, its line end and "P_conntype", its position
// index, the connected and dependent markers kept on both sides with their notices, the walk of sub objects,
// its connection point, its direction (a direction of no length is refused) and direction code, the basis
// vector, and how it finds its entity in its graphic's entity through a scripted CAD host.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "PClass.h"
#include "notice_recorder.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_Property.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace projecttest {
namespace {

struct GraphicFields : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};
struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};
struct PointFields : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConMarks;
};
struct MarkerFields : zel_XConnectionMarker {
    using zel_XConnectionMarker::pDepConMark;
    using zel_XConnectionMarker::pIndepConMark;
};

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

// The property notices with their texts, beside the link notices.
class Notices : public modeltest::NoticeRecorder {
public:
    void propertyChanged(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue,
                         int32_t index) override
    {
        NoticeRecorder::propertyChanged(object, name, oldValue, newValue, index);
        texts.push_back(std::string(name) + ": " + oldValue + " -> " + newValue);
    }
    std::vector<std::string> takeTexts()
    {
        std::vector<std::string> out;
        out.swap(texts);
        return out;
    }
    std::vector<std::string> texts;
};

// A scripted host, with the sub-entity lookups of a symbol: entities by index and by name, the line ends
// and a turn by 90 degrees from the entity's coordinates into the drawing's.
class SymbolHost : public cadtest::FakeCadHost {
public:
    int findSubEntityByIndex(const zel_UcString&, int index, zel_UcString& handle) override
    {
        lookups.push_back("index " + std::to_string(index));
        return answerWith(byIndex.count(index) ? byIndex[index] : "", handle);
    }
    int findSubEntityByName(const zel_UcString&, const zel_UcString& name, zel_UcString& handle) override
    {
        lookups.push_back("name " + cadtest::narrow(name));
        const std::string key = cadtest::narrow(name);
        return answerWith(byName.count(key) ? byName[key] : "", handle);
    }
    void findSubEntityByMarkerName(const zel_UcString&, const zel_UcString& name, zel_UcString& handle) override
    {
        lookups.push_back("marker " + cadtest::narrow(name));
        answerWith(byMarkerName, handle);
    }
    int findLineEndEntity(const zel_UcString&, int end, zel_UcString& handle) override
    {
        lookups.push_back("line end " + std::to_string(end));
        return answerWith(end == 1 ? "START" : "END", handle);
    }
    void transformDirection(const zel_UcString&, zel_Vector& v) override
    {
        const double x = v.x();
        v.setX(-v.y());
        v.setY(x);
    }

    std::map<int, std::string> byIndex;
    std::map<std::string, std::string> byName;
    std::string byMarkerName;
    std::vector<std::string> lookups;

private:
    static int answerWith(const std::string& found, zel_UcString& handle)
    {
        if (found.empty())
            return 0;
        handle = zel_UcString(found.c_str());
        return 1;
    }
};

class CadMarkerTest : public ProjectTest {
protected:
    void TearDown() override
    {
        host.detach();
        ProjectTest::TearDown();
    }

    static zel_XConnectionMarker* marker(zel_XObjectGraphic* on = nullptr, const char* name = nullptr)
    {
        auto* m = make<zel_XConnectionMarker>();
        if (name)
            m->setName(zel_UcString(name));
        if (on)
            (on->*(&GraphicFields::pConnectionMarker)).add(m);
        return m;
    }
    static std::string vectorText(const zel_Vector& v)
    {
        char text[96];
        std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x(), v.y(), v.z());
        return text;
    }
    static std::string directionOf(zel_XConnectionMarker* m)
    {
        zel_Vector v(9, 9, 9);
        return m->getDirection(v) ? vectorText(v) : "none";
    }
    // A connection line whose course runs through the points.
    static zel_XConnection* line(std::initializer_list<zel_Point> points)
    {
        auto* l = make<zel_XConnection>();
        zel_PolyLine& course = l->*(&LineFields::pPolyline);
        const zel_Point* previous = nullptr;
        for (const zel_Point& p : points) {
            if (previous)
                course.append(make<zel_Line>(*previous, p));
            previous = &p;
        }
        return l;
    }
    static std::vector<zel_PropertyObject*> subs(zel_XConnectionMarker* m, int kinds)
    {
        vc_Collection<zel_PropertyObject> result;
        m->collectSubObjects(result, kinds, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            out.push_back(result.at(i));
        return out;
    }

    SymbolHost host;
};

// --- a new marker, line end, position ------------------------------------------------------------------------

TEST_F(CadMarkerTest, ANewMarkerHasNoLineEndNoIndexAndChangedConnections)
{
    Notices notices;
    zel_XConnectionMarker* m = marker();
    EXPECT_EQ(m->getLineEnd(), 0);
    EXPECT_EQ(m->getPositionIndex(), -1);
    EXPECT_TRUE(m->isConnectionChanged());
    EXPECT_FALSE(m->isParametricMarker());
    EXPECT_FALSE(m->isMplLineMarker());
    EXPECT_EQ(m->connVector().length(), 0.0);
    EXPECT_EQ(notices.takeTexts(), std::vector<std::string>{"P_conntype: 0 -> 0"});
    for (const wchar_t* name : {L"P_rasterpos", L"P_rasterpos_x", L"P_rasterpos_y"}) {
        zel_Property* value = m->getProperty(zel_UcString(name));
        ASSERT_NE(value, nullptr);
        m->deleteProperty(value);
    }
}

TEST_F(CadMarkerTest, ANewMarkerForAPointTakesItsNameWithoutReport)
{
    auto* point = make<zel_ConnectionPoint>();
    point->setName(zel_UcString(L"N1"));
    Notices notices;
    auto* m = make<zel_XConnectionMarker>(point);
    EXPECT_EQ(m->getConnectionPoint(), point);
    EXPECT_EQ(cadtest::narrow(m->name()), "N1");
    EXPECT_FALSE(m->isConnectionChanged());
    for (const std::string& line : notices.takeTexts())
        EXPECT_EQ(line.find("P_conntype"), std::string::npos) << line;
}

TEST_F(CadMarkerTest, TheLineEndComesFromTheTwoBitsAndIsAlwaysReported)
{
    struct Case {
        int set;
        int lineEnd;
        uint32_t bits;
    } cases[] = {{1, 1, 0x10}, {2, 2, 0x20}, {3, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker();
        m->setOption(0x30, true);
        EXPECT_EQ(m->getLineEnd(), 0);  // both bits: none
        Notices notices;
        m->setLineEnd(c.set);
        EXPECT_EQ(m->getLineEnd(), c.lineEnd) << c.set;
        EXPECT_EQ(m->options() & 0x30u, c.bits) << c.set;
        EXPECT_EQ(notices.takeTexts(), std::vector<std::string>{"P_conntype: 0 -> " + std::to_string(c.lineEnd)});
    }
}

TEST_F(CadMarkerTest, ConnTypeIsEditableAndEveryOtherValueReadOnly)
{
    zel_XConnectionMarker* m = marker();
    m->setLineEnd(2);
    zel_Property* type = m->getProperty(zel_UcString(L"P_conntype"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->intValue(), 2);
    EXPECT_FALSE(type->isReadOnly());

    Notices notices;
    EXPECT_EQ(m->setProperty(type, true), 3);  // unchanged: nothing reported
    EXPECT_TRUE(notices.takeTexts().empty());
    type->setValue(L"1");
    EXPECT_EQ(m->setProperty(type, true), 2);
    EXPECT_EQ(m->getLineEnd(), 1);
    m->deleteProperty(type);

    zel_Property* handles = m->getProperty(zel_UcString(L"P_handles"));
    ASSERT_NE(handles, nullptr);
    EXPECT_TRUE(handles->isReadOnly());
    m->deleteProperty(handles);
}

TEST_F(CadMarkerTest, ThePositionIndexIsStoredPlusOneWithinAByte)
{
    struct Case {
        int set;
        int read;
    } cases[] = {{-5, -1}, {-1, -1}, {0, 0}, {2, 2}, {254, 254}, {300, 254}};
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker();
        m->setPositionIndex(c.set);
        EXPECT_EQ(m->getPositionIndex(), c.read) << c.set;
    }
}

// --- connected and dependent markers ---------------------------------------------------------------------------

TEST_F(CadMarkerTest, ConnectingMarkersLinksBothSidesOnceAndReportsEachSide)
{
    zel_XConnectionMarker* a = marker();
    zel_XConnectionMarker* b = marker();
    a->setConnectionChanged(false);
    b->setConnectionChanged(false);
    Notices notices;
    EXPECT_EQ(a->addSubObject(b, 0x20), 1);
    EXPECT_EQ(a->addSubObject(b, 0x20), 1);
    EXPECT_EQ(a->getIndependentMarkerCount(), 1);
    EXPECT_EQ(b->getIndependentMarkerCount(), 1);
    EXPECT_TRUE(a->isConnectionChanged());
    EXPECT_TRUE(b->isConnectionChanged());
    using N = modeltest::LinkNotice;
    EXPECT_EQ(notices.takeLinks(), (std::vector<N>{N{a, b, 0x20, true}, N{b, a, 0x20, true}}));

    vc_Collection<zel_XConnectionMarker> partners;
    EXPECT_EQ(b->getIndependentMarkers(partners), 1);
    ASSERT_EQ(partners.count(), 1u);
    EXPECT_EQ(partners.at(0), a);

    EXPECT_EQ(a->removeSubObject(b, 0x20), 1);
    EXPECT_EQ(a->getIndependentMarkerCount(), 0);
    EXPECT_EQ(b->getIndependentMarkerCount(), 0);
    EXPECT_EQ(notices.takeLinks(), (std::vector<N>{N{a, b, 0x20, false}, N{b, a, 0x20, false}}));
}

TEST_F(CadMarkerTest, RemovingTakesEveryEntryAndStillMarksTheConnections)
{
    zel_XConnectionMarker* a = marker();
    zel_XConnectionMarker* b = marker();
    zel_XConnectionMarker* c = marker();
    // A list that names b twice (a copy may take over such a list).
    (a->*(&MarkerFields::pIndepConMark)).add(b);
    (a->*(&MarkerFields::pIndepConMark)).add(c);
    (a->*(&MarkerFields::pIndepConMark)).add(b);
    Notices notices;
    a->removeIndependentMarker(b);
    EXPECT_EQ(a->getIndependentMarkerCount(), 1);
    EXPECT_EQ(notices.takeLinks().size(), 2u);

    c->setConnectionChanged(false);
    c->removeIndependentMarker(b);  // not linked
    EXPECT_TRUE(c->isConnectionChanged());
    EXPECT_TRUE(notices.takeLinks().empty());
}

TEST_F(CadMarkerTest, OtherKindsAndObjectsGoToTheInheritedLinking)
{
    zel_XConnectionMarker* a = marker();
    zel_XConnectionMarker* b = marker();
    auto* point = make<zel_ConnectionPoint>();
    EXPECT_EQ(a->addSubObject(b, 0x10), 1);
    EXPECT_EQ(a->addSubObject(point, 0x20), 1);
    EXPECT_EQ(a->addSubObject(nullptr, 0x20), 0);
    EXPECT_EQ(a->getIndependentMarkerCount(), 0);
    EXPECT_EQ(b->getIndependentMarkerCount(), 0);
}

TEST_F(CadMarkerTest, TheWalkGivesDependentThenConnectedMarkersEachOnce)
{
    zel_XConnectionMarker* m = marker();
    zel_XConnectionMarker* dependent = marker();
    zel_XConnectionMarker* connected = marker();
    zel_XConnectionMarker* both = marker();
    m->addDependentMarker(dependent);
    m->addDependentMarker(both);
    m->addIndependentMarker(connected);
    m->addIndependentMarker(both);
    EXPECT_TRUE(subs(m, 0x20 | 0x10).empty());
    EXPECT_EQ(subs(m, 0x400), (std::vector<zel_PropertyObject*>{dependent, both, connected}));

    // The second list filters by type number.
    zel_TypeNumberList none;
    none.append(o_2b(30000));
    vc_Collection<zel_PropertyObject> filtered;
    m->collectSubObjects(filtered, 0x400, zel_TypeNumberList(), none);
    EXPECT_EQ(filtered.count(), 0u);
}

TEST_F(CadMarkerTest, AListWhoseGroupReadFailsIsLeftAndTheOtherListStillWalked)
{
    zel_XConnectionMarker* m = marker();
    zel_XConnectionMarker* dependent = marker();
    zel_XConnectionMarker* connected = marker();
    // The first entry names an object of a database that is not connected, so
    // the one read of the list fails before any entry is read.
    auto& dependents = m->*(&MarkerFields::pDepConMark);
    dependents.add(PLink::fromLoid(odb::makeLoid(4000, 7)));
    m->addDependentMarker(dependent);
    m->addIndependentMarker(connected);
    EXPECT_EQ(subs(m, 0x400), (std::vector<zel_PropertyObject*>{connected}));
}

// --- connection point -------------------------------------------------------------------------------------------

TEST_F(CadMarkerTest, AMarkerMovesFromPointToPointAndTakesTheName)
{
    auto* first = make<zel_ConnectionPoint>();
    first->setName(zel_UcString(L"1"));
    auto* second = make<zel_ConnectionPoint>();
    second->setName(zel_UcString(L"2"));
    zel_XConnectionMarker* m = marker();
    m->setConnectionPoint(first);
    EXPECT_EQ(m->getConnectionPoint(), first);
    EXPECT_EQ(cadtest::narrow(m->name()), "1");
    m->setConnectionPoint(second);
    EXPECT_EQ(m->getConnectionPoint(), second);
    EXPECT_EQ(cadtest::narrow(m->name()), "2");
    EXPECT_FALSE((first->*(&PointFields::pConMarks)).contains(m));
    EXPECT_TRUE((second->*(&PointFields::pConMarks)).contains(m));
    m->setConnectionPoint(nullptr);
    EXPECT_EQ(m->getConnectionPoint(), second);
}

// --- direction ---------------------------------------------------------------------------------------------------

TEST_F(CadMarkerTest, AParametricMarkerKeepsItsVectorAndAShortOneIsNone)
{
    zel_XObjectGraphic* g = make<zel_XObjectGraphic>();
    struct Case {
        zel_Vector vector;
        const char* expected;
    } cases[] = {{zel_Vector(0.05, 0, 0), "none"}, {zel_Vector(3, 4, 0), "(3, 4, 0)"}, {zel_Vector(0, 0, 0), "none"}};
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker(g);
        m->setParametricMarker(true);
        m->setConnVector(c.vector);
        EXPECT_EQ(directionOf(m), c.expected) << vectorText(c.vector);
    }
    // A marker without graphic has no direction at all.
    zel_XConnectionMarker* alone = marker();
    alone->setParametricMarker(true);
    alone->setConnVector(zel_Vector(1, 0, 0));
    EXPECT_EQ(directionOf(alone), "none");
}

TEST_F(CadMarkerTest, OnALineTheDirectionPointsOutOfTheLineAtTheMarkersEnd)
{
    host.attach();
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 5, 0)});
    zel_XConnection* stub = line({zel_Point(4, 4, 0), zel_Point(4, 4, 0)});  // a segment of no length
    struct Case {
        zel_XConnection* on;
        int lineEnd;
        const char* pointType;  // null: no connection point
        const char* expected;
    } cases[] = {
        {l, 1, nullptr, "(-1, 0, 0)"},    {l, 2, nullptr, "(0, 1, 0)"},
        {l, 0, nullptr, "none"},          {l, 0, "VCS-CPSL", "none"},
        {l, 0, "VCS-CPLC", "(-1, 0, 0)"}, {stub, 1, nullptr, "none"},  // refused, never divided by zero
        {stub, 2, nullptr, "none"},
    };
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker(c.on);
        m->setLineEnd(c.lineEnd);
        if (c.pointType) {
            auto* point = make<zel_ConnectionPoint>();
            point->setType(c.pointType);
            m->setConnectionPoint(point);
        }
        EXPECT_EQ(directionOf(m), c.expected) << c.lineEnd << " " << (c.pointType ? c.pointType : "-");
    }
}

TEST_F(CadMarkerTest, OnlyTheLinesOwnEndMarkersTakeTheirOriginFromItsCourse)
{
    host.attach();
    zel_XConnection* l = line({zel_Point(1, 2, 0), zel_Point(10, 2, 0), zel_Point(10, 5, 0)});
    // Markers of an MPL line: the origin is stored, no entity moved.
    const auto lineMarker = [&](int lineEnd) {
        zel_XConnectionMarker* m = marker(l);
        m->setLineEnd(lineEnd);
        m->setMplLineMarker(true);
        return m;
    };
    zel_XConnectionMarker* start = lineMarker(1);
    zel_XConnectionMarker* end = lineMarker(2);
    zel_XConnectionMarker* secondAtEnd = lineMarker(2);  // the line's end marker is the first of its end
    zel_XConnectionMarker* middle = lineMarker(0);
    const struct {
        zel_XConnectionMarker* m;
        int result;
        const char* origin;
    } cases[] = {{start, 2, "(1, 2, 0)"}, {end, 2, "(10, 5, 0)"}, {secondAtEnd, 0, nullptr}, {middle, 0, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.m->updateOrigin(), c.result) << c.m->getLineEnd();
        if (c.origin) {
            EXPECT_EQ(vectorText(zel_Vector(c.m->getOrigin().x(), c.m->getOrigin().y(), c.m->getOrigin().z())),
                      c.origin);
        }
    }
}

TEST_F(CadMarkerTest, ASymbolsMarkerTurnsItsVectorIntoTheDrawing)
{
    zel_XObjectGraphic* g = make<zel_XObjectGraphic>();
    zel_XConnectionMarker* m = marker(g);
    m->setConnVector(zel_Vector(2, 0, 0));
    EXPECT_EQ(directionOf(m), "none");  // without the entity interface
    host.attach();
    EXPECT_EQ(directionOf(m), "(-0, 1, 0)");
    m->setConnVector(zel_Vector(0.01, 0, 0));
    EXPECT_EQ(directionOf(m), "none");
}

TEST_F(CadMarkerTest, TheDirectionCodeIsTheNearestAxisOfThePlane)
{
    zel_XObjectGraphic* g = make<zel_XObjectGraphic>();
    const double pi = std::acos(-1.0);
    struct Case {
        zel_Vector vector;
        int code;
    } cases[] = {
        {zel_Vector(1, 0, 0), 2},
        {zel_Vector(-1, 0, 0), 1},
        {zel_Vector(0, 1, 0), 3},
        {zel_Vector(0, -1, 0), 4},
        {zel_Vector(0, 0, 1), 0},
        {zel_Vector(std::cos(pi / 6), std::sin(pi / 6), 0), 2},
        {zel_Vector(std::cos(pi / 3), std::sin(pi / 3), 0), 3},
        {zel_Vector(0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker(g);
        m->setParametricMarker(true);
        m->setConnVector(c.vector);
        EXPECT_EQ(m->getDirectionCode(), c.code) << vectorText(c.vector);
    }
}

TEST_F(CadMarkerTest, TheBasisVectorIsKeptInThreeValues)
{
    zel_XConnectionMarker* m = marker();
    double x = 9, y = 9, z = 9;
    EXPECT_FALSE(m->getBasisVector(x, y, z));
    EXPECT_EQ(m->setBasisVector(1.25, -2.5, 0.1), 1);
    ASSERT_TRUE(m->getBasisVector(x, y, z));
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, -2.5);
    EXPECT_DOUBLE_EQ(z, 0.1);
    m->setBasisVector(3, 4, 5);
    ASSERT_TRUE(m->getBasisVector(x, y, z));
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(z, 5.0);
}

// --- entities ------------------------------------------------------------------------------------------------------

TEST_F(CadMarkerTest, TheSubEntityIsLookedUpByIndexOrMarkerNameThenByName)
{
    struct Case {
        int lineEnd;
        int index;
        std::map<int, std::string> byIndex;
        std::map<std::string, std::string> byName;
        std::vector<std::string> lookups;
        const char* handles;
    } cases[] = {
        {0, 2, {{2, "S2"}}, {}, {"index 2"}, "S2"},
        {0, 2, {}, {{"N1", "SN"}}, {"index 2", "name N1"}, "SN"},
        {0, -1, {}, {{"N1", "SN"}}, {"marker N1", "name N1"}, "SN"},
        {0, -1, {}, {}, {"marker N1", "name N1"}, "OLD"},
        {1, -1, {}, {}, {"line end 1"}, "START"},
        {2, -1, {}, {}, {"line end -1"}, "END"},
    };
    host.attach();
    for (const Case& c : cases) {
        zel_XObjectGraphic* g = make<zel_XObjectGraphic>();
        zel_XConnectionMarker* m = marker(g, "N1");
        m->setSubGraphic(true);
        m->setLineEnd(c.lineEnd);
        m->setPositionIndex(c.index);
        m->getHandles().assign("OLD");
        host.byIndex = c.byIndex;
        host.byName = c.byName;
        host.lookups.clear();
        const int found = m->attachSubEntity();
        EXPECT_EQ(found != 0, std::string(c.handles) != "OLD");
        EXPECT_EQ(host.lookups, c.lookups);
        EXPECT_STREQ(m->getHandles().asChar(), c.handles);
    }
}

TEST_F(CadMarkerTest, SubEntitiesNeedAHostASubGraphicAndAGraphic)
{
    zel_XObjectGraphic* g = make<zel_XObjectGraphic>();
    zel_XConnectionMarker* m = marker(g, "N1");
    m->setSubGraphic(true);
    EXPECT_EQ(m->attachSubEntity(), 0);  // no host
    host.attach();
    zel_XConnectionMarker* own = marker(g, "N2");
    EXPECT_EQ(own->attachSubEntity(), 0);  // not a sub-graphic
    zel_XConnectionMarker* alone = marker(nullptr, "N3");
    alone->setSubGraphic(true);
    EXPECT_EQ(alone->attachSubEntity(), 0);
    m->setParametricMarker(true);
    EXPECT_EQ(m->attachSubEntity(), 1);  // no entity of its own
    EXPECT_TRUE(host.lookups.empty());
}

TEST_F(CadMarkerTest, AFlowSymbolTakesThePlaceOfALineEndMarker)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    l->setPropertyText(vc_String("FLOWSYM"), vc_String("0"), false);
    zel_XConnectionMarker* m = marker(l, "1");
    m->setSubGraphic(true);
    m->getHandles().assign("V1");
    const std::string block = cadtest::entityAt(host, 0, 0, 0);
    const std::string leader = cadtest::entityAt(host, 1, 0, 0);
    cadtest::setData(host, leader, "ENTITY_CLASS", "LEADER");

    EXPECT_EQ(m->attachFlowSymbol(zel_UcString(block.c_str())), 0);  // no entity interface
    host.attach();
    EXPECT_EQ(m->attachFlowSymbol(zel_UcString(L"")), 0);
    EXPECT_EQ(m->attachFlowSymbol(zel_UcString(leader.c_str())), 1);
    EXPECT_STREQ(m->getHandles().asChar(), "V1");
    m->setConnectionChanged(false);
    EXPECT_EQ(m->attachFlowSymbol(zel_UcString(block.c_str())), 2);
    EXPECT_STREQ(m->getHandles().asChar(), block.c_str());
    EXPECT_FALSE(m->isSubGraphic());
    EXPECT_TRUE(m->isConnectionChanged());
    zel_Property* flow = l->getProperty(zel_UcString(L"FLOWSYM"));
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->intValue(), 1);
    l->deleteProperty(flow);
    EXPECT_EQ(m->attachFlowSymbol(zel_UcString(block.c_str())), 1);  // no sub-graphic any more
}

// --- connection-set data ------------------------------------------------------------------------------------------

struct EntryKeyFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
};
struct KeyRealityFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
    using zel_GraphicKey::pViewType;
};

TEST_F(CadMarkerTest, TheConnectionSetDataOfMarkersAndGraphicsIsWrittenKeyByKey)
{
    auto* e = make<ow_GraphicEntry>();
    zel_GraphicKey& key = e->*(&EntryKeyFields::pGraphicKey);
    key.*(&KeyRealityFields::pReal) = 0;
    key.*(&KeyRealityFields::pViewType) = zel_String("PID");
    auto* g = make<zel_XObjectGraphic>(e);
    g->getHandles().assign("G1;G2");
    g->setPropertyText(vc_String("P_blockfilename"), vc_String("PUMP.dwg"), false);
    g->setPropertyText(vc_String("VC3D_VARIANT_DN"), vc_String("100"), false);
    g->setPropertyText(vc_String("VC3D_VARIANTX"), vc_String("no"), false);

    zel_XConnectionMarker* sub = marker(g, "1");
    sub->setSubGraphic(true);
    sub->setLineEnd(2);
    sub->setPositionIndex(3);
    sub->getHandles().assign("M1;M2");
    zel_XConnectionMarker* alone = marker(nullptr, "EXTERNAL_1");
    alone->getHandles().assign("M3");

    g->writeConnectionSetData(7);
    sub->writeConnectionSetData(7);
    alone->writeConnectionSetData(8);
    EXPECT_TRUE(host.calls().empty());  // without the entity interface nothing is written

    host.attach();
    g->writeConnectionSetData(7);
    sub->writeConnectionSetData(7);
    alone->writeConnectionSetData(8);
    cadtest::expectGolden("cad_connection_set_data.txt", host.transcript());
}

}  // namespace
}  // namespace projecttest
