// Breaking, cutting, renewing and combining pipe runs on real databases against the simulated CAD host: the
// pieces' courses and ends in the drawing and in the model, which plant object owns each piece ("BREAKMODE"),
// the text graphics and composite sub objects handed on, the nominal-size rule of combining ("CONNPRUN"), the
// segment parameters and end angles of straight 3D segments, and a host change that the model cannot follow
// given back, so that the drawing keeps showing what the model holds.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectUtil.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "cad_DrawingDump.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace projecttest {
namespace {
namespace pipe_runs_test {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
    using ow_GraphicEntry::pGraphicType;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
};
struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};

bool alive(const zel_PersistentObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}

std::string pointText(const zel_Point& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", p.x() + 0.0, p.y() + 0.0, p.z() + 0.0);
    return text;
}

// The vertices of a line's course as the model holds it.
std::string courseOf(zel_XConnection* line)
{
    const zel_PolyLine& course = line->polyline();
    std::string text;
    for (int32_t i = 0; i < course.segmentCount(); ++i) {
        const zel_GeoObject* segment = course.segment(i);
        if (i == 0)
            text = pointText(segment->getStartPoint());
        text += " " + pointText(segment->getEndPoint());
    }
    return text;
}

std::string endsOf(zel_XConnection* line)
{
    zel_XConnectionMarker* start = line->getStartMarker();
    zel_XConnectionMarker* end = line->getEndMarker();
    return (start ? pointText(start->getOrigin()) : std::string("-")) + " " +
           (end ? pointText(end->getOrigin()) : std::string("-"));
}

std::string handleOf(zel_XCadObject* object)
{
    return object->getHandles().asChar();
}

// The vertices of the drawing's line entities, one entity a line, in handle order.
std::string drawnLines(const cadtest::FakeCadHost& host)
{
    std::string text;
    for (const cad::Entity* e : host.drawing().entities()) {
        if (!e->isLinear())
            continue;
        std::string line;
        for (const cad::Point& p : e->vertices)
            line += (line.empty() ? "" : " ") + pointText(zel_Point(p.x, p.y, p.z));
        text += line + "\n";
    }
    return text;
}

std::vector<zel_XObjectGraphic*> graphicsOf(zel_ObjectWithGraphic* owner)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    owner->getObjectGraphics(graphics);
    std::vector<zel_XObjectGraphic*> out;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        out.push_back(graphics.at(i));
    return out;
}

std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* major, int kind)
{
    vc_Collection<zel_PropertyObject> subs;
    major->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
    std::vector<zel_PropertyObject*> out;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        out.push_back(subs.at(i));
    return out;
}

bool holds(const std::vector<zel_PropertyObject*>& objects, zel_PropertyObject* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    const std::string text = cadtest::narrow(value->value());
    object->deleteProperty(value);
    return text;
}

// A numeric value as "%g"; "<none>" when the object has no such property.
std::string numberOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    char text[64];
    std::snprintf(text, sizeof text, "%g", value->doubleValue());
    object->deleteProperty(value);
    return text;
}

std::string unitOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    const std::string unit = cadtest::narrow(value->magnitude().unit());
    object->deleteProperty(value);
    return unit;
}

std::string lang(const char* key)
{
    return cadtest::narrow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
}

// The simulated host with one operation failing, or throwing, from its n-th call on.
class RunsHost : public cadtest::FakeCadHost {
public:
    void failFrom(const std::string& operation, int call, bool throws = false)
    {
        m_operation = operation;
        m_from = call;
        m_throws = throws;
        m_seen = 0;
    }

protected:
    bool refuses(const std::string& operation) override
    {
        if (!m_operation.empty() && operation == m_operation && ++m_seen >= m_from) {
            if (m_throws)
                throw std::runtime_error("host failure in " + operation);
            return true;
        }
        return FakeCadHost::refuses(operation);
    }

private:
    std::string m_operation;
    int m_from = 0;
    bool m_throws = false;
    int m_seen = 0;
};

class PipeRunsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
        host().attach();
    }
    void TearDown() override
    {
        host().detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ProjectTest::TearDown();
    }

    // A pipe of the kind code with its "BREAKMODE" (none for null).
    zel_WorldObject* pipe(int kindCode = 1, const char* breakMode = nullptr)
    {
        zel_WorldObject* owner = world("ZEL-PIPE");
        owner->setKindCode(kindCode);
        if (breakMode)
            owner->setPropertyText(vc_String("BREAKMODE"), vc_String(breakMode), false);
        return owner;
    }
    // A line of the owner along the points, drawn as a polyline of the host's drawing, with its two end markers
    // standing for the entity's end vertices.
    zel_XConnection* drawn(zel_ObjectWithGraphic* owner, const std::vector<zel_Point>& points,
                           ow_GraphicEntry* entry = nullptr)
    {
        auto* line = entry ? make<zel_XConnection>(entry) : make<zel_XConnection>();
        zel_PolyLine& course = line->*(&LineFields::pPolyline);
        const zel_Point* previous = nullptr;
        for (const zel_Point& p : points) {
            if (previous)
                course.append(make<zel_Line>(*previous, p));
            previous = &p;
        }
        owner->addObjectGraphic(line);
        zel_UcString handle;
        EXPECT_EQ(host().drawPolyline(line->polyline(), zel_UcString(L"0"), handle), 1);
        line->appendHandle(handle);
        EXPECT_EQ(line->ensureMarkers(), 1);
        host().clearCalls();
        return line;
    }
    // A graphic entry of the reality and graphic type.
    static ow_GraphicEntry* entryOf(int reality, int graphicType = 0)
    {
        auto* entry = make<ow_GraphicEntry>();
        zel_GraphicKey& key = entry->*(&EntryFields::pGraphicKey);
        key.*(&KeyFields::pReal) = reality;
        entry->*(&EntryFields::pGraphicType) = graphicType;
        return entry;
    }
    // A plant object with one graphic at the point in the current drawing.
    zel_WorldObject* placedAt(const char* type, const zel_Point& at)
    {
        zel_WorldObject* object = world(type);
        auto* graphic = make<zel_XObjectGraphic>();
        object->addObjectGraphic(graphic);
        graphic->setOrigin(at);
        return object;
    }
    // The marker of a valve standing at the point, on the valve's connection point "1".
    zel_XConnectionMarker* valveMarker(const zel_Point& at)
    {
        zel_WorldObject* valve = world("ZEL-VALV");
        auto* graphic = make<zel_XObjectGraphic>();
        valve->addObjectGraphic(graphic);
        auto* marker = make<zel_XConnectionMarker>();
        graphic->addConnectionMarker(marker, zel_String("1"));
        marker->setParametricMarker(true);
        marker->setOrigin(at);
        return marker;
    }
    static std::vector<zel_XConnectionMarker*> partnersOf(zel_XConnectionMarker* marker)
    {
        vc_Collection<zel_XConnectionMarker> partners;
        marker->getIndependentMarkers(partners);
        std::vector<zel_XConnectionMarker*> out;
        for (std::uint32_t i = 0; i < partners.count(); ++i)
            out.push_back(partners.at(i));
        return out;
    }
    static std::vector<zel_ConnectionPoint*> pointsLinkedTo(zel_ConnectionPoint* point)
    {
        vc_Collection<zel_ConnectionPoint> linked;
        point->getConnectedPoints(linked);
        std::vector<zel_ConnectionPoint*> out;
        for (std::uint32_t i = 0; i < linked.count(); ++i)
            out.push_back(linked.at(i));
        return out;
    }
    std::string dump() const { return cad::dumpDrawing(host().drawing()); }
    bool shown(const std::string& message) const
    {
        const auto& calls = host().calls();
        return std::find(calls.begin(), calls.end(), "message " + message) != calls.end();
    }

    RunsHost& host() const { return *m_host; }
    // A new host over a new drawing, for the next case of a table.
    void freshHost()
    {
        m_host->detach();
        m_host = std::make_unique<RunsHost>();
        m_host->attach();
    }

    std::unique_ptr<RunsHost> m_host = std::make_unique<RunsHost>();
    owu_Connection runs;
};

// --- breaking and cutting ------------------------------------------------------------------------------------

TEST_F(PipeRunsTest, BreakingAndCuttingLeaveTwoPiecesInTheDrawingAndInTheModel)
{
    struct Case {
        const char* title;
        std::vector<zel_Point> course;
        bool cut;
        zel_Point a;
        zel_Point b;
        const char* first;   // course of the first piece
        const char* second;  // course of the second piece
    } cases[] = {
        {"a line broken at (4,0)",
         {{0, 0, 0}, {10, 0, 0}},
         false,
         {4, 0, 0},
         {},
         "(0,0,0) (4,0,0)",
         "(4,0,0) (10,0,0)"},
        {"a stretch cut out between (4,0) and (6,0)",
         {{0, 0, 0}, {10, 0, 0}},
         true,
         {4, 0, 0},
         {6, 0, 0},
         "(0,0,0) (4,0,0)",
         "(6,0,0) (10,0,0)"},
        {"the points of a cut in either order",
         {{0, 0, 0}, {10, 0, 0}},
         true,
         {6, 0, 0},
         {4, 0, 0},
         "(0,0,0) (4,0,0)",
         "(6,0,0) (10,0,0)"},
        {"a polyline broken after its inner vertex",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         false,
         {10, 4, 0},
         {},
         "(0,0,0) (10,0,0) (10,4,0)",
         "(10,4,0) (10,10,0)"},
        {"a cut across the inner vertex",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         true,
         {8, 0, 0},
         {10, 2, 0},
         "(0,0,0) (8,0,0)",
         "(10,2,0) (10,10,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* owner = pipe();
        zel_XConnection* line = drawn(owner, c.course);
        zel_XConnection* kept = line;
        zel_XConnection* first = nullptr;
        zel_XConnection* second = nullptr;
        const int done =
            c.cut ? runs.cutBetweenPoints(line, c.a, c.b, first, second) : runs.breakAtPoint(line, c.a, first, second);
        ASSERT_EQ(done, 1) << host().transcript();
        EXPECT_EQ(line, nullptr);
        EXPECT_FALSE(alive(kept));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(courseOf(first), c.first);
        EXPECT_EQ(courseOf(second), c.second);
        // Each piece ends at markers that stand where its entity ends.
        const std::string firstCourse(c.first);
        const std::string secondCourse(c.second);
        EXPECT_EQ(endsOf(first),
                  firstCourse.substr(0, firstCourse.find(' ')) + " " + firstCourse.substr(firstCourse.rfind(' ') + 1));
        EXPECT_EQ(endsOf(second), secondCourse.substr(0, secondCourse.find(' ')) + " " +
                                      secondCourse.substr(secondCourse.rfind(' ') + 1));
        // The drawing shows the two pieces and nothing else of the line, each entity bound to its piece.
        EXPECT_EQ(drawnLines(host()), firstCourse + "\n" + secondCourse + "\n");
        for (zel_XConnection* piece : {first, second}) {
            ASSERT_FALSE(handleOf(piece).empty());
            EXPECT_TRUE(cadtest::exists(host(), handleOf(piece)));
            EXPECT_EQ(cadtest::dataOf(host(), handleOf(piece), "LOID"),
                      std::string(theDatabase().loidText(piece).asChar()));
        }
        EXPECT_NE(handleOf(first), handleOf(second));
        // A structure object without "BREAKMODE" owns both pieces and loses only the old line.
        EXPECT_EQ(graphicsOf(owner), (std::vector<zel_XObjectGraphic*>{first, second}));
        freshHost();
    }
}

TEST_F(PipeRunsTest, TheOwnersBreakModeDecidesWhoOwnsThePieces)
{
    enum Owners { Shared, Copies, None };
    struct Case {
        const char* title;
        int kindCode;
        const char* breakMode;
        Owners owners;
    } cases[] = {
        {"no BREAKMODE, a structure object: shared", 1, nullptr, Shared},
        {"\"0\", a structure object: shared", 1, "0", Shared},
        {"no BREAKMODE, another kind: a copy for each piece", 0, nullptr, Copies},
        {"\"0\", another kind: a copy for each piece", 0, "0", Copies},
        {"\"1\": a copy for each piece", 1, "1", Copies},
        {"\"2\": shared, whatever the kind", 0, "2", Shared},
        {"any other value: no owner", 1, "7", None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* owner = pipe(c.kindCode, c.breakMode);
        zel_XConnection* line = drawn(owner, {{0, 0, 0}, {10, 0, 0}});
        zel_XConnection* first = nullptr;
        zel_XConnection* second = nullptr;
        ASSERT_EQ(runs.breakAtPoint(line, zel_Point(4, 0, 0), first, second), 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        switch (c.owners) {
        case Shared:
            EXPECT_TRUE(alive(owner));
            EXPECT_EQ(first->graphicObject(), owner);
            EXPECT_EQ(second->graphicObject(), owner);
            break;
        case Copies:
            // The old owner, left without a main graphic, goes; each piece has a copy of its own.
            EXPECT_FALSE(alive(owner));
            ASSERT_NE(first->graphicObject(), nullptr);
            ASSERT_NE(second->graphicObject(), nullptr);
            EXPECT_NE(first->graphicObject(), second->graphicObject());
            EXPECT_STREQ(first->graphicObject()->type().asChar(), "ZEL-PIPE");
            EXPECT_EQ(valueOf(second->graphicObject(), L"BREAKMODE"), c.breakMode ? c.breakMode : "<none>");
            break;
        case None:
            EXPECT_EQ(first->graphicObject(), nullptr);
            EXPECT_EQ(second->graphicObject(), nullptr);
            EXPECT_FALSE(alive(owner));
            break;
        }
    }
}

TEST_F(PipeRunsTest, OwnerCopiesJoinTheOwnersMajorsAndTheFirstTakesTheSymbols)
{
    zel_WorldObject* owner = pipe(1, "1");
    zel_WorldObject* pipeline = world("ZEL-PLIN");
    pipeline->setKindCode(1);
    pipeline->addSubObject(owner, ow_LinkKind::STRUCTURE);
    ASSERT_TRUE(holds(subsOf(pipeline, ow_LinkKind::STRUCTURE), owner));
    zel_WorldObject* flowSymbol = world("QBR-FSYM");
    zel_WorldObject* insulation = world("QBR-ISYM");
    zel_WorldObject* other = world("ZEL-VALV");
    for (zel_WorldObject* sub : {flowSymbol, insulation, other})
        owner->addSubObject(sub, ow_LinkKind::STRUCTURE);
    ASSERT_TRUE(holds(subsOf(owner, ow_LinkKind::STRUCTURE), flowSymbol));

    zel_XConnection* line = drawn(owner, {{0, 0, 0}, {10, 0, 0}});
    zel_XConnection* first = nullptr;
    zel_XConnection* second = nullptr;
    ASSERT_EQ(runs.breakAtPoint(line, zel_Point(4, 0, 0), first, second), 1);
    zel_ObjectWithGraphic* firstCopy = first->graphicObject();
    zel_ObjectWithGraphic* secondCopy = second->graphicObject();
    ASSERT_TRUE(alive(firstCopy));
    ASSERT_TRUE(alive(secondCopy));
    const std::vector<zel_PropertyObject*> underPipeline = subsOf(pipeline, ow_LinkKind::STRUCTURE);
    EXPECT_TRUE(holds(underPipeline, firstCopy));
    EXPECT_TRUE(holds(underPipeline, secondCopy));
    EXPECT_FALSE(holds(underPipeline, owner));
    // The symbols of the pipe go with the first copy; other structure sub objects are not taken over.
    const std::vector<zel_PropertyObject*> underFirst = subsOf(firstCopy, ow_LinkKind::STRUCTURE);
    EXPECT_TRUE(holds(underFirst, flowSymbol));
    EXPECT_TRUE(holds(underFirst, insulation));
    EXPECT_FALSE(holds(underFirst, other));
    EXPECT_FALSE(holds(subsOf(secondCopy, ow_LinkKind::STRUCTURE), flowSymbol));
}

TEST_F(PipeRunsTest, TextGraphicsGoToTheFirstPieceAndCompositesToTheNearerOne)
{
    zel_WorldObject* owner = pipe(1, "1");
    zel_XConnection* line = drawn(owner, {{0, 0, 0}, {10, 0, 0}});
    auto* text = make<zel_XObjectGraphic>(entryOf(zel_GraphicKey::Text));
    owner->addObjectGraphic(text);
    // A composite sub object near the first piece, one near the second, one as far from both.
    zel_WorldObject* nearFirst = placedAt("ZEL-INST", zel_Point(0, 1, 0));
    zel_WorldObject* nearSecond = placedAt("ZEL-INST", zel_Point(10, 1, 0));
    zel_WorldObject* between = placedAt("ZEL-INST", zel_Point(4, 3, 0));
    for (zel_WorldObject* sub : {nearFirst, nearSecond, between})
        owner->addSubObject(sub, ow_LinkKind::COMPOSITE);
    ASSERT_TRUE(holds(subsOf(owner, ow_LinkKind::COMPOSITE), between));

    zel_XConnection* first = nullptr;
    zel_XConnection* second = nullptr;
    ASSERT_EQ(runs.breakAtPoint(line, zel_Point(4, 0, 0), first, second), 1);
    zel_ObjectWithGraphic* firstOwner = first->graphicObject();
    zel_ObjectWithGraphic* secondOwner = second->graphicObject();
    EXPECT_EQ(text->graphicObject(), firstOwner);
    const std::vector<zel_PropertyObject*> firstSubs = subsOf(firstOwner, ow_LinkKind::COMPOSITE);
    const std::vector<zel_PropertyObject*> secondSubs = subsOf(secondOwner, ow_LinkKind::COMPOSITE);
    EXPECT_TRUE(holds(firstSubs, nearFirst));
    EXPECT_TRUE(holds(secondSubs, nearSecond));
    EXPECT_TRUE(holds(secondSubs, between));
    EXPECT_FALSE(holds(firstSubs, between));
    for (zel_WorldObject* sub : {nearFirst, nearSecond, between})
        EXPECT_TRUE(alive(sub));
}

// --- renewing --------------------------------------------------------------------------------------------------

TEST_F(PipeRunsTest, ARenewedLineStandsForTheNewEntity)
{
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        zel_WorldObject* owner = pipe(1, mode);
        zel_WorldObject* sub = placedAt("ZEL-INST", zel_Point(1, 1, 0));
        owner->addSubObject(sub, ow_LinkKind::COMPOSITE);
        zel_XConnection* line = drawn(owner, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
        const std::string oldHandle = handleOf(line);
        zel_XConnection* renewed = nullptr;
        ASSERT_EQ(runs.renewConnection(line, renewed), 1);
        EXPECT_EQ(line, nullptr);
        ASSERT_NE(renewed, nullptr);
        EXPECT_FALSE(cadtest::exists(host(), oldHandle));
        EXPECT_TRUE(cadtest::exists(host(), handleOf(renewed)));
        EXPECT_NE(handleOf(renewed), oldHandle);
        EXPECT_EQ(courseOf(renewed), "(0,0,0) (10,0,0) (10,5,0)");
        EXPECT_EQ(endsOf(renewed), "(0,0,0) (10,5,0)");
        if (*mode == '0') {
            EXPECT_EQ(graphicsOf(owner), (std::vector<zel_XObjectGraphic*>{renewed}));
            EXPECT_TRUE(holds(subsOf(owner, ow_LinkKind::COMPOSITE), sub));
        } else {
            // The owner goes with its last graphic; its composite sub objects stay with the new owner.
            EXPECT_FALSE(alive(owner));
            EXPECT_TRUE(holds(subsOf(renewed->graphicObject(), ow_LinkKind::COMPOSITE), sub));
            EXPECT_TRUE(alive(sub));
        }
        freshHost();
    }
}

// --- combining ---------------------------------------------------------------------------------------------------

TEST_F(PipeRunsTest, TwoLinesJoinedAtAnyPairOfEndsRunFromTheFarEndOfTheFirstToThatOfTheSecond)
{
    // The first line lies between A (0,0) and J (10,0), the second between J and B (10,10); the ends named
    // meet at J.
    const zel_Point a(0, 0, 0);
    const zel_Point j(10, 0, 0);
    const zel_Point b(10, 10, 0);
    for (int endOfFirst : {1, 2})
        for (int endOfSecond : {1, 2})
            for (bool newLine : {false, true}) {
                SCOPED_TRACE(std::to_string(endOfFirst) + "/" + std::to_string(endOfSecond) +
                             (newLine ? " new line" : " first line kept"));
                zel_WorldObject* firstOwner = pipe();
                zel_WorldObject* secondOwner = pipe();
                zel_XConnection* first = endOfFirst == 2 ? drawn(firstOwner, {a, j}) : drawn(firstOwner, {j, a});
                zel_XConnection* second = endOfSecond == 1 ? drawn(secondOwner, {j, b}) : drawn(secondOwner, {b, j});
                zel_XConnection* firstBefore = first;
                zel_XConnection* secondBefore = second;
                zel_XConnection* combined = nullptr;
                ASSERT_EQ(runs.combine(first, second, endOfFirst, endOfSecond, combined, newLine), 1)
                    << host().transcript();
                EXPECT_EQ(first, nullptr);
                EXPECT_EQ(second, nullptr);
                ASSERT_NE(combined, nullptr);
                EXPECT_EQ(combined == firstBefore, !newLine);
                EXPECT_EQ(alive(firstBefore), !newLine);
                EXPECT_FALSE(alive(secondBefore));
                // The second owner goes with its last graphic; the first owns the result.
                EXPECT_FALSE(alive(secondOwner));
                EXPECT_EQ(combined->graphicObject(), firstOwner);
                EXPECT_EQ(courseOf(combined), "(0,0,0) (10,0,0) (10,10,0)");
                EXPECT_EQ(endsOf(combined), "(0,0,0) (10,10,0)");
                EXPECT_EQ(drawnLines(host()), "(0,0,0) (10,0,0) (10,10,0)\n");
                EXPECT_EQ(cadtest::dataOf(host(), handleOf(combined), "LOID"),
                          std::string(theDatabase().loidText(combined).asChar()));
                freshHost();
            }
}

// What the far ends were connected to stays connected to the combined line's ends, and no connection point is
// left linked without a pair of markers that links it: a line that runs the other way round than the first
// has its start, point "1" of the first owner, where the first line's end, point "2", was connected.
TEST_F(PipeRunsTest, TheCombinedLineKeepsTheConnectionsOfTheFarEnds)
{
    const zel_Point a(0, 0, 0);
    const zel_Point j(10, 0, 0);
    const zel_Point b(10, 10, 0);
    for (int endOfFirst : {1, 2})
        for (int endOfSecond : {1, 2}) {
            SCOPED_TRACE(std::to_string(endOfFirst) + "/" + std::to_string(endOfSecond));
            zel_WorldObject* firstOwner = pipe();
            zel_WorldObject* secondOwner = pipe();
            zel_XConnection* first = endOfFirst == 2 ? drawn(firstOwner, {a, j}) : drawn(firstOwner, {j, a});
            zel_XConnection* second = endOfSecond == 1 ? drawn(secondOwner, {j, b}) : drawn(secondOwner, {b, j});
            zel_XConnectionMarker* atA = valveMarker(a);
            zel_XConnectionMarker* atB = valveMarker(b);
            ConnectUtil connect;
            connect.connectMarkers(atA, endOfFirst == 1 ? first->getEndMarker() : first->getStartMarker(), false);
            connect.connectMarkers(atB, endOfSecond == 1 ? second->getEndMarker() : second->getStartMarker(), false);

            zel_XConnection* combined = nullptr;
            ASSERT_EQ(runs.combine(first, second, endOfFirst, endOfSecond, combined, true), 1) << host().transcript();
            ASSERT_NE(combined, nullptr);
            zel_XConnectionMarker* start = combined->getStartMarker();
            zel_XConnectionMarker* end = combined->getEndMarker();
            ASSERT_NE(start, nullptr);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(partnersOf(start), std::vector<zel_XConnectionMarker*>{atA});
            EXPECT_EQ(partnersOf(end), std::vector<zel_XConnectionMarker*>{atB});
            EXPECT_EQ(pointsLinkedTo(atA->getConnectionPoint()),
                      std::vector<zel_ConnectionPoint*>{start->getConnectionPoint()});
            EXPECT_EQ(pointsLinkedTo(atB->getConnectionPoint()),
                      std::vector<zel_ConnectionPoint*>{end->getConnectionPoint()});
            // The combined line's owner is linked at each of its points to what that point's marker stands at.
            vc_Collection<zel_ConnectionPoint> own;
            firstOwner->getConnectionPoints(own);
            for (std::uint32_t i = 0; i < own.count(); ++i) {
                SCOPED_TRACE(cadtest::narrow(own.at(i)->name()));
                std::vector<zel_ConnectionPoint*> expected;
                if (own.at(i) == start->getConnectionPoint())
                    expected.push_back(atA->getConnectionPoint());
                if (own.at(i) == end->getConnectionPoint())
                    expected.push_back(atB->getConnectionPoint());
                EXPECT_EQ(pointsLinkedTo(own.at(i)), expected);
            }
            freshHost();
        }
}

TEST_F(PipeRunsTest, LinesOfDifferentNominalSizesAreKeptApartUnderConnprun)
{
    const std::string sizes = " 100 / 80";
    struct Case {
        const char* title;
        const char* connprun;  // null: the project has none
        bool newLine;
        int result;
        std::string message;
    } cases[] = {
        {"CONNPRUN 1 refuses", "1", true, 0, lang("INFO_COMBINE_CANCEL_DIFF_DN") + sizes},
        {"CONNPRUN 0 combines and tells both sizes", "0", true, 1,
         lang("INFO_COMBINE_DIFF_DN") + sizes + "\r\n" + lang("INFO_NEW_DN_IS") + " 100\r\n"},
        {"no CONNPRUN combines", nullptr, true, 1,
         lang("INFO_COMBINE_DIFF_DN") + sizes + "\r\n" + lang("INFO_NEW_DN_IS") + " 100\r\n"},
        {"without a new line nothing is told", "0", false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_Project* current = newProject();
        if (c.connprun)
            current->setPropertyText(vc_String("CONNPRUN"), vc_String(c.connprun), false);
        ow_GlobalContext::instance().setCurrentProject(current, false);
        zel_WorldObject* firstOwner = pipe();
        zel_WorldObject* secondOwner = pipe();
        firstOwner->setPropertyText(vc_String("DN"), vc_String("100"), false);
        secondOwner->setPropertyText(vc_String("DN"), vc_String("80"), false);
        zel_XConnection* first = drawn(firstOwner, {{0, 0, 0}, {10, 0, 0}});
        zel_XConnection* second = drawn(secondOwner, {{10, 0, 0}, {20, 0, 0}});
        const std::string before = dump();
        zel_XConnection* combined = nullptr;
        EXPECT_EQ(runs.combine(first, second, 2, 1, combined, c.newLine), c.result);
        if (!c.message.empty()) {
            EXPECT_TRUE(shown(c.message)) << host().transcript();
        } else {
            EXPECT_EQ(host().transcript().find("message"), std::string::npos) << host().transcript();
        }
        if (c.result == 0) {
            EXPECT_EQ(dump(), before);
            EXPECT_TRUE(alive(first));
            EXPECT_TRUE(alive(second));
            EXPECT_EQ(combined, nullptr);
        }
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        freshHost();
    }
}

TEST_F(PipeRunsTest, RefusedRequestsChangeNothing)
{
    zel_WorldObject* owner = pipe();
    zel_XConnection* first = drawn(owner, {{0, 0, 0}, {10, 0, 0}});
    zel_XConnection* second = drawn(owner, {{10, 0, 0}, {20, 0, 0}});
    const std::string before = dump();
    zel_XConnection* combined = nullptr;
    zel_XConnection* same = first;
    EXPECT_EQ(runs.combine(first, same, 2, 1, combined, true), 0);
    for (auto [endOfFirst, endOfSecond] : {std::pair{0, 1}, std::pair{2, 3}})
        EXPECT_EQ(runs.combine(first, second, endOfFirst, endOfSecond, combined, true), 0);
    zel_XConnection* nothing = nullptr;
    zel_XConnection* a = nullptr;
    zel_XConnection* b = nullptr;
    EXPECT_EQ(runs.breakAtPoint(nothing, zel_Point(4, 0, 0), a, b), 0);
    // A point off the line: the host refuses and the model stays.
    EXPECT_EQ(runs.breakAtPoint(first, zel_Point(4, 1, 0), a, b), 0);
    EXPECT_EQ(first, same);
    // Without the host's line interface nothing is asked of it.
    host().detach();
    EXPECT_EQ(runs.breakAtPoint(first, zel_Point(4, 0, 0), a, b), 0);
    EXPECT_EQ(runs.cutBetweenPoints(first, zel_Point(4, 0, 0), zel_Point(6, 0, 0), a, b), 0);
    zel_XConnection* renewed = nullptr;
    EXPECT_EQ(runs.renewConnection(first, renewed), 0);
    EXPECT_EQ(runs.combine(first, second, 2, 1, combined, true), 0);
    host().attach();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(first, same);
    EXPECT_TRUE(alive(first));
    EXPECT_TRUE(alive(second));
    EXPECT_EQ(graphicsOf(owner), (std::vector<zel_XObjectGraphic*>{first, second}));
}

// --- a host change the model cannot follow -------------------------------------------------------------------

TEST_F(PipeRunsTest, WhenAPieceCannotBeMadeTheHostGivesItsChangeBack)
{
    enum Operation { Break, Cut, Renew, Combine };
    struct Case {
        const char* title;
        Operation operation;
        const char* failing;  // the host operation that fails
        int fromCall;         // from its n-th call on
        bool throws;
    } cases[] = {
        {"break: the first piece cannot be bound", Break, "bindCopy", 1, false},
        {"break: the second piece cannot be bound", Break, "bindCopy", 2, false},
        {"break: binding throws", Break, "bindCopy", 1, true},
        {"break: measuring the second piece throws", Break, "entityLength", 2, true},
        {"cut: the second piece cannot be bound", Cut, "bindCopy", 2, false},
        {"renew: the new line cannot be bound", Renew, "bindCopy", 1, false},
        {"combine: the new line cannot be bound", Combine, "bindCopy", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // An owner that copies itself for each piece, under a pipeline and with a symbol to hand on.
        zel_WorldObject* owner = pipe(1, "1");
        zel_WorldObject* pipeline = world("ZEL-PLIN");
        pipeline->setKindCode(1);
        pipeline->addSubObject(owner, ow_LinkKind::STRUCTURE);
        zel_WorldObject* symbol = world("QBR-FSYM");
        owner->addSubObject(symbol, ow_LinkKind::STRUCTURE);
        zel_XConnection* line = drawn(owner, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
        zel_XConnection* other = c.operation == Combine ? drawn(pipe(), {{10, 10, 0}, {20, 10, 0}}) : nullptr;
        zel_XConnection* const lineBefore = line;
        zel_XConnectionMarker* const start = line->getStartMarker();
        zel_XConnectionMarker* const end = line->getEndMarker();
        const std::string handle = handleOf(line);
        const std::string startHandle = handleOf(start);
        const std::string endHandle = handleOf(end);
        const std::string before = dump();

        // The test host's own injection for a first call; from a later call on, the counting host's.
        if (c.fromCall == 1)
            (c.throws ? host().throwing : host().failing).insert(c.failing);
        else
            host().failFrom(c.failing, c.fromCall, c.throws);
        int result = -1;
        zel_XConnection* a = nullptr;
        zel_XConnection* b = nullptr;
        switch (c.operation) {
        case Break:
            result = runs.breakAtPoint(line, zel_Point(4, 0, 0), a, b);
            break;
        case Cut:
            result = runs.cutBetweenPoints(line, zel_Point(4, 0, 0), zel_Point(10, 3, 0), a, b);
            break;
        case Renew:
            result = runs.renewConnection(line, a);
            break;
        case Combine:
            result = runs.combine(line, other, 2, 1, a, true);
            break;
        }
        host().failing.clear();
        host().throwing.clear();
        host().failFrom("", 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        // The drawing is as it was, and so is the model.
        EXPECT_EQ(dump(), before) << host().transcript();
        EXPECT_EQ(line, lineBefore);
        ASSERT_TRUE(alive(line));
        EXPECT_EQ(handleOf(line), handle);
        EXPECT_EQ(line->getStartMarker(), start);
        EXPECT_EQ(line->getEndMarker(), end);
        EXPECT_EQ(handleOf(start), startHandle);
        EXPECT_EQ(handleOf(end), endHandle);
        EXPECT_EQ(cadtest::dataOf(host(), handle, "LOID"), std::string(theDatabase().loidText(line).asChar()));
        ASSERT_TRUE(alive(owner));
        EXPECT_EQ(graphicsOf(owner), (std::vector<zel_XObjectGraphic*>{line}));
        EXPECT_EQ(subsOf(pipeline, ow_LinkKind::STRUCTURE), (std::vector<zel_PropertyObject*>{owner}));
        EXPECT_TRUE(holds(subsOf(owner, ow_LinkKind::STRUCTURE), symbol));
        if (other) {
            EXPECT_TRUE(alive(other));
        }
        freshHost();
    }
}

// --- segment parameters and end angles ---------------------------------------------------------------------------

TEST_F(PipeRunsTest, TheFirstAskForASegmentParameterMakesBothSidesAndOneAssignment)
{
    host().detach();  // neither needs the host
    zel_WorldObject* owner = pipe();
    ow_GraphicEntry* entry = entryOf(zel_GraphicKey::Real3D, 100);
    auto* segment = make<zel_XConnection>(entry);
    owner->addObjectGraphic(segment);
    auto assignments = [&] {
        vc_Collection<zel_TokenString> list;
        entry->getPropertyAssignments(list);
        std::vector<std::string> texts;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            texts.push_back(list.at(i)->asChar());
        return texts;
    };
    const std::size_t before = assignments().size();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        zel_Property* parameter = runs.segmentParameter(segment, "WXYA");
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(std::string(parameter->name().asChar()), "PARAMETER_WXYA");
        owner->deleteProperty(parameter);
        EXPECT_EQ(numberOf(owner, L"PARAMETER_WXYA"), "0");
        EXPECT_NE(valueOf(segment, L"VC3D_SEG4_CIRC_WXYA"), "<none>");
        const std::vector<std::string> texts = assignments();
        ASSERT_EQ(texts.size(), before + 1);
        EXPECT_EQ(texts.back(), "VC3D_SEG4_CIRC_WXYA,PARAMETER_WXYA,3");
    }
    // A length at an end is kept in millimetres, an angle in degrees.
    zel_Property* length = runs.segmentParameter(segment, "LA");
    ASSERT_NE(length, nullptr);
    owner->deleteProperty(length);
    EXPECT_EQ(unitOf(segment, L"VC3D_SEG4_CIRC_LA"), "mm");
    EXPECT_EQ(unitOf(segment, L"VC3D_SEG4_CIRC_WXYA"), "?");  // the degree sign, narrowed
    EXPECT_EQ(assignments().back(), "VC3D_SEG4_CIRC_LA,PARAMETER_LA,3");
    // Without a graphic entry or an owner there is nothing to ask.
    EXPECT_EQ(runs.segmentParameter(make<zel_XConnection>(), "WXYA"), nullptr);
    EXPECT_EQ(runs.segmentParameter(make<zel_XConnection>(entryOf(zel_GraphicKey::Real3D, 100)), "WXYA"), nullptr);
    EXPECT_EQ(runs.segmentParameter(nullptr, "WXYA"), nullptr);
}

TEST_F(PipeRunsTest, EndAnglesAreWrittenForStraightSegmentsOnly)
{
    host().detach();
    struct Case {
        const char* title;
        int graphicType;
        int end;
        bool locked;
        int result;
        const char* start;   // WXYA, WXZA afterwards
        const char* finish;  // WXYE, WXZE afterwards
    } cases[] = {
        {"the end of a straight segment", 100, 1, false, 1, "0 0", "30 45"},
        {"the start of a straight segment", 100, 0, false, 1, "30 45", "0 0"},
        {"another graphic type: nothing to do", 20, 1, false, 1, "<none> <none>", "<none> <none>"},
        {"no such end", 100, 2, false, 0, "<none> <none>", "<none> <none>"},
        {"a 3D-locked owner", 100, 1, true, 0, "<none> <none>", "<none> <none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* owner = pipe();
        auto* segment = make<zel_XConnection>(entryOf(zel_GraphicKey::Real3D, c.graphicType));
        owner->addObjectGraphic(segment);
        if (c.locked)
            owner->set3dLocked(true);
        EXPECT_EQ(runs.setEndAngles(segment, c.end, 30, 45), c.result);
        EXPECT_EQ(numberOf(owner, L"PARAMETER_WXYA") + " " + numberOf(owner, L"PARAMETER_WXZA"), c.start);
        EXPECT_EQ(numberOf(owner, L"PARAMETER_WXYE") + " " + numberOf(owner, L"PARAMETER_WXZE"), c.finish);
    }
    EXPECT_EQ(runs.setEndAngles(nullptr, 1, 0, 0), 0);
    EXPECT_EQ(runs.setEndAngles(make<zel_XConnection>(entryOf(zel_GraphicKey::Real3D, 100)), 1, 0, 0), 0);
}

// Moving an end of a drawn straight segment resets that end's angles through the start-up's connection
// services: the owner's segment parameters, the other end's kept.
TEST_F(PipeRunsTest, MovingAnEndOfAStraightSegmentResetsThatEndsAngles)
{
    struct Case {
        const char* title;
        int lineEnd;
        const char* start;   // PARAMETER_WXYA, PARAMETER_WXZA afterwards
        const char* finish;  // PARAMETER_WXYE, PARAMETER_WXZE afterwards
    } cases[] = {
        {"the end moved", 2, "30 45", "0 0"},
        {"the start moved", 1, "0 0", "30 45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* owner = pipe();
        zel_XConnection* line =
            drawn(owner, {zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, entryOf(zel_GraphicKey::Real3D, 100));
        ASSERT_EQ(runs.setEndAngles(line, 0, 30, 45), 1);
        ASSERT_EQ(runs.setEndAngles(line, 1, 30, 45), 1);
        const int moved =
            c.lineEnd == 1 ? line->moveStartPoint(zel_Point(2, 0, 0)) : line->moveEndPoint(zel_Point(8, 0, 0));
        ASSERT_EQ(moved, 1);
        EXPECT_EQ(numberOf(owner, L"PARAMETER_WXYA") + " " + numberOf(owner, L"PARAMETER_WXZA"), c.start);
        EXPECT_EQ(numberOf(owner, L"PARAMETER_WXYE") + " " + numberOf(owner, L"PARAMETER_WXZE"), c.finish);
    }
}

}  // namespace pipe_runs_test
}  // namespace
}  // namespace projecttest
