// Connection lines on real databases against the simulated CAD host: the numbering of further markers, the
// markers at the two ends and where they are made, further markers on the line, copies and the entity-copy
// switch, the line's own properties, the flow symbols (arrow blocks, connection entities, host functions of a
// host of kind 1), the scale of the marker symbols, the length read back from the drawing, the connection-set
// keys and the connection-entity mark.

#include "project_test_support.h"

#include "FakeCadHost.h"
#include "RecordingConnections.h"

#include "PClass.h"
#include "notice_recorder.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace projecttest {
namespace {

struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
    using ow_GraphicEntry::pGraphicType;
};

// The texts shown as warnings.
class Warnings : public zel_ErrorManager {
public:
    void reportAndShow(const zel_UcString& text) override { shown.push_back(cadtest::narrow(text)); }
    std::vector<std::string> shown;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
    using zel_GraphicKey::pViewType;
};
struct LineFields : zel_XConnection {
    using zel_XConnection::pConnectionMarker;
    using zel_XConnection::pPolyline;
};

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

std::string text(zel_PropertyObject* object, const wchar_t* name, bool* readOnly = nullptr)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    const std::string result = cadtest::narrow(value->value());
    if (readOnly)
        *readOnly = value->isReadOnly();
    object->deleteProperty(value);
    return result;
}

// Sets a value through the object's own property (the symbol texts of a line are not stored values).
void setValue(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    ASSERT_NE(value, nullptr);
    value->setValue(text);
    object->setProperty(value, true);
    object->deleteProperty(value);
}

void put(zel_PropertyObject* object, const char* name, const char* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

// The property notices as "name: old -> new".
class Notices : public modeltest::NoticeRecorder {
public:
    void propertyChanged(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue,
                         int32_t index) override
    {
        NoticeRecorder::propertyChanged(object, name, oldValue, newValue, index);
        texts.push_back(std::string(name) + ": " + oldValue + " -> " + newValue);
    }
    std::vector<std::string> texts;
};

class ConnectionLineTest : public ProjectTest {
protected:
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ProjectTest::TearDown();
    }

    // A line whose course runs through the points, shown for owner (none for null), with the entity handle
    // (none for empty); the host is not attached while it is made.
    static zel_XConnection* line(std::initializer_list<zel_Point> points, zel_ObjectWithGraphic* owner = nullptr,
                                 const char* handle = "")
    {
        auto* l = make<zel_XConnection>();
        zel_PolyLine& course = l->*(&LineFields::pPolyline);
        const zel_Point* previous = nullptr;
        for (const zel_Point& p : points) {
            if (previous)
                course.append(make<zel_Line>(*previous, p));
            previous = &p;
        }
        if (owner)
            owner->addObjectGraphic(l);
        if (*handle)
            l->appendHandle(zel_UcString(handle));
        return l;
    }
    // A marker of the line at the line end (0: none) with a name, its origin and entity handle.
    static zel_XConnectionMarker* marker(zel_XConnection* on, int lineEnd, const char* name = "",
                                         const char* handle = "", bool subGraphic = true)
    {
        auto* m = make<zel_XConnectionMarker>();
        if (*name)
            m->setName(zel_UcString(name));
        m->setLineEnd(lineEnd);
        m->setSubGraphic(subGraphic);
        if (*handle)
            m->appendHandle(zel_UcString(handle));
        (on->*(&LineFields::pConnectionMarker)).add(m);
        return m;
    }
    // A pipe whose line runs from (0, 0) over (1000, 0) to (1000, 2000), drawn as a polyline of the host's
    // drawing with the vertex entities at both ends its markers stand for; the host attached.
    zel_XConnection* drawnLine(const char* ownerType = "ZEL-PIPE")
    {
        owner = world(ownerType);
        zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(1000, 0, 0), zel_Point(1000, 2000, 0)}, owner);
        host.attach();
        const std::string handle = drawnEntity(l);
        l->getHandles().assign(handle.c_str());
        zel_UcString first;
        zel_UcString last;
        host.findLineEndEntity(zel_UcString(handle.c_str()), 1, first);
        host.findLineEndEntity(zel_UcString(handle.c_str()), -1, last);
        start = marker(l, 1, "1", cadtest::narrow(first).c_str());
        end = marker(l, 2, "2", cadtest::narrow(last).c_str());
        host.clearCalls();
        return l;
    }
    // The host's entity of the line's course, as the system drew it.
    std::string drawnEntity(zel_XConnection* l)
    {
        zel_UcString handle;
        EXPECT_EQ(host.drawPolyline(l->polyline(), zel_UcString(L"0"), handle), 1);
        return cadtest::narrow(handle);
    }
    // The vertex entity at the line entity's start (1) or end (-1).
    std::string vertexOf(const std::string& lineHandle, int lineEnd) const
    {
        for (const cad::Entity* m : host.drawing().markersOf(std::wstring(lineHandle.begin(), lineHandle.end())))
            if (m->markerKind == L"END" && m->markerNumber == lineEnd)
                return cadtest::narrow(m->handle);
        return "<none>";
    }
    void setInches(bool inches) { host.drawing().setVariable(L"UNITS", inches ? L"INCH" : L"MM"); }
    static std::wstring wideOf(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    cadtest::FakeCadHost host;
    zel_WorldObject* owner = nullptr;
    zel_XConnectionMarker* start = nullptr;
    zel_XConnectionMarker* end = nullptr;
};

// --- numbering of further markers --------------------------------------------------------------------------

TEST_F(ConnectionLineTest, TheNextExternalNumberIsTheSmallestFreeOneFromTwo)
{
    struct Case {
        std::vector<const char*> names;
        int expected;
    } cases[] = {
        {{}, 2},
        {{"EXTERNAL_2", "EXTERNAL_3"}, 4},
        {{"EXTERNAL_3"}, 2},
        {{"EXTERNAL_2", "EXTERNAL_2", "EXTERNAL_3"}, 4},
        {{"EXTERNAL_3", "EXTERNAL_2"}, 4},
        {{"EXTERNAL_2", "EXTERNAL_4"}, 3},
        {{"external_2"}, 2},
        {{"EXTERNAL_", "EXTERNAL_x", "EXTERNAL_0", "EXTERNAL_1"}, 2},
        {{"P1", "EXTERNAL_2", "1"}, 3},
    };
    for (const Case& c : cases) {
        zel_XConnection* l = line({});
        std::string label;
        for (const char* name : c.names) {
            marker(l, 0, name);
            label += std::string(name) + " ";
        }
        EXPECT_EQ(l->nextExternalNumber(), c.expected) << label;
    }
}

// --- the markers at the two ends -------------------------------------------------------------------------------

TEST_F(ConnectionLineTest, TheEndsAreTheMarkersAtLineEndOneAndTwo)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 5, 0)});
    marker(l, 0, "P1");
    zel_XConnectionMarker* s = marker(l, 1, "1");
    zel_XConnectionMarker* e = marker(l, 2, "2");
    marker(l, 2, "2b");
    s->setOrigin(zel_Point(0, 0, 0));
    e->setOrigin(zel_Point(10, 5, 0));
    EXPECT_EQ(l->getStartMarker(), s);
    EXPECT_EQ(l->getEndMarker(), e);

    struct Case {
        zel_Point point;
        int expected;
    } cases[] = {
        {zel_Point(0, 0, 0), 1},                                     // the start, though on the course as well
        {zel_Point(10, 5, 0), 2}, {zel_Point(10, 5 + 5e-11, 0), 2},  // within the tolerance in every coordinate
        {zel_Point(5, 0, 0), 3},  {zel_Point(10, 2, 0), 3},         {zel_Point(5, 1, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l->pointPosition(c.point), c.expected) << c.point.x() << " " << c.point.y();
}

TEST_F(ConnectionLineTest, AMissingEndGivesTheOriginAndTellsTheHost)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, nullptr, "L7");
    zel_Point p = l->startPoint();
    EXPECT_EQ(p, zel_Point(0, 0, 0));  // no host: nothing to tell
    host.attach();
    p = l->endPoint();
    EXPECT_EQ(p, zel_Point(0, 0, 0));
    l->startPoint();
    EXPECT_EQ(host.transcript(), "message \nWARNING: Connection with handle \"L7\" without END ConnectionMarker!\n"
                                 "message \nWARNING: Connection with handle \"L7\" without START ConnectionMarker!\n");
}

TEST_F(ConnectionLineTest, MissingMarkersAreMadeOnlyWithAHostAndBothWhereTheLineIs)
{
    // Without a host nothing is made; a line with both markers needs none.
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_XConnection* bare = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, pipe);
    EXPECT_EQ(bare->ensureMarkers(), 0);
    EXPECT_EQ(bare->getStartMarker(), nullptr);
    zel_XConnection* complete = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, pipe);
    marker(complete, 1);
    marker(complete, 2);
    EXPECT_EQ(complete->ensureMarkers(), 1);

    // The line lies in another database than the session's default one: both of its markers go there.
    makeDatabase("lines.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"lines.prj")));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(vc_String(L"lines.prj"));
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, pipe);
    db->setDefaultDatabase(previous);
    host.attach();
    const std::string handle = drawnEntity(l);
    l->getHandles().assign(handle.c_str());
    host.clearCalls();

    EXPECT_EQ(l->ensureMarkers(), 1);
    zel_XConnectionMarker* s = l->getStartMarker();
    zel_XConnectionMarker* e = l->getEndMarker();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(e, nullptr);
    const std::string lineDatabase = l->databaseName().asChar();
    EXPECT_EQ(lineDatabase.substr(0, 9), "lines.prj");
    EXPECT_EQ(s->databaseName().asChar(), lineDatabase);
    EXPECT_EQ(e->databaseName().asChar(), lineDatabase);
    EXPECT_STREQ(db->defaultDatabaseName().asChar(), previous.asChar());
    // Vertices of the line entity, with the position index stored plus one, on the owner's points "1" and "2".
    EXPECT_TRUE(s->isSubGraphic());
    EXPECT_TRUE(e->isSubGraphic());
    zel_UcString vertex;
    EXPECT_EQ(cadtest::narrow(s->getHandle(vertex)), vertexOf(handle, 1));
    EXPECT_EQ(cadtest::narrow(e->getHandle(vertex)), vertexOf(handle, -1));
    EXPECT_EQ(cadtest::pointOf(host, vertexOf(handle, -1)), "(10,0,0)") << "the vertex entity is at the end";
    EXPECT_EQ(s->getPositionIndex(), 0);
    EXPECT_EQ(e->getPositionIndex(), 1);
    ASSERT_NE(s->getConnectionPoint(), nullptr);
    ASSERT_NE(e->getConnectionPoint(), nullptr);
    EXPECT_EQ(cadtest::narrow(s->getConnectionPoint()->name()), "1");
    EXPECT_EQ(cadtest::narrow(e->getConnectionPoint()->name()), "2");
    EXPECT_EQ(l->ensureMarkers(), 1);  // nothing more is made
    vc_Collection<zel_XConnectionMarker> all;
    l->getConnectionMarkers(all);
    EXPECT_EQ(all.count(), 2u);
}

TEST_F(ConnectionLineTest, AnEndThatTheHostCannotShowGetsNoMarker)
{
    zel_XConnection* l = drawnLine();
    l->getHandles().assign("");  // the host knows no entity of the line
    l->*(&LineFields::pConnectionMarker) = BiLinkVstr<zel_XConnectionMarker>();
    EXPECT_EQ(l->ensureStartMarker(zel_UcString(L"")), nullptr);
    EXPECT_EQ(l->getStartMarker(), nullptr);
}

// --- further markers ------------------------------------------------------------------------------------------

// Asked as any object graphic is asked (the external connections and the named markers do), a line places the
// marker on its course under the free external number, and updates its connections only when told to.
TEST_F(ConnectionLineTest, FurtherMarkersAreNamedByTheFreeExternalNumber)
{
    struct Case {
        const char* name;
        int hostKind;
        const char* pointName;
        bool updateConnections;
    } cases[] = {
        {"VCS-CPLC", 0, "EXTERNAL_3", false},
        {"", 0, "EXTERNAL_3", true},
        {"P1", 0, "P1", false},
        {"VCS-CPLC", 1, "EXTERNAL_3", true},
    };
    for (const Case& c : cases) {
        cadtest::RecordingConnections upkeep;
        zel_XConnection* l = drawnLine();
        upkeep.name(l, "line");
        marker(l, 0, "EXTERNAL_2");
        host.setKind(c.hostKind);
        zel_XObjectGraphic* graphic = l;
        zel_XConnectionMarker* m =
            graphic->createConnectionMarker(zel_String(c.name), zel_Point(500, 0, 0), zel_Point(500, 10, 0),
                                            zel_Point(490, 0, 0), c.updateConnections, 1, 2, 3);
        ASSERT_NE(m, nullptr) << c.name;
        ASSERT_NE(m->getConnectionPoint(), nullptr) << c.name;
        EXPECT_EQ(cadtest::narrow(m->getConnectionPoint()->name()), c.pointName) << c.name;
        EXPECT_FALSE(m->isSubGraphic());
        EXPECT_EQ(m->getPositionIndex(), 3);  // three markers before it
        EXPECT_EQ(m->connVector().y(), 10.0);
        EXPECT_EQ(m->connVector().x(), 0.0) << "the direction from the position, not a unit vector about an origin";
        EXPECT_EQ(upkeep.calls, c.updateConnections ? std::vector<std::string>{"updateGraphicConnections line 1"}
                                                    : std::vector<std::string>{})
            << c.name;
        if (c.hostKind == 1)
            cadtest::expectGolden("connection_line_named_marker.txt", host.transcript());
        else if (*c.name == 'V')
            cadtest::expectGolden("connection_line_marker.txt", host.transcript());
        host.setKind(0);
    }
}

TEST_F(ConnectionLineTest, AFurtherMarkerNeedsBothInterfacesAndAnEntityTheHostAccepts)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, world("ZEL-PIPE"), "L1");
    EXPECT_EQ(l->createConnectionMarker(zel_String(""), zel_Point(5, 0, 0), zel_Point(5, 1, 0), zel_Point(4, 0, 0),
                                        false, 0, 0, 0),
              nullptr);
    zel_XConnection* drawn = drawnLine();
    host.failing.insert("insertMarker");
    EXPECT_EQ(drawn->createConnectionMarker(zel_String(""), zel_Point(5, 0, 0), zel_Point(5, 1, 0), zel_Point(4, 0, 0),
                                            false, 0, 0, 0),
              nullptr);
    vc_Collection<zel_XConnectionMarker> all;
    drawn->getConnectionMarkers(all);
    EXPECT_EQ(all.count(), 2u);
}

// --- copies ---------------------------------------------------------------------------------------------------

TEST_F(ConnectionLineTest, ACopyForTheSameEntryLeavesTheEntityCopySwitchAsItWas)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    struct Case {
        bool withHost;
        bool refuse;
        int switchBefore;
    } cases[] = {{false, false, 1}, {false, false, 0}, {true, false, 1}, {true, true, 0}, {true, true, 1}};
    for (const Case& c : cases) {
        zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, world("ZEL-PIPE"), "L1");
        l->setStartSymbolText(zel_UcString(L"s.dwg"));
        std::string entity = "L1";
        if (c.withHost) {
            host.attach();
            entity = drawnEntity(l);
            l->getHandles().assign(entity.c_str());
        }
        if (c.refuse)
            host.failing.insert("copyGraphicEntity");
        const std::size_t entities = host.drawing().entityCount();
        const int32_t former = context.setCopyEntitiesWithObjects(c.switchBefore);
        zel_XConnection* copy = l->copyGraphic(7, 8);
        EXPECT_EQ(context.copyEntitiesWithObjects(), c.switchBefore) << c.withHost << c.refuse;
        context.setCopyEntitiesWithObjects(former);
        if (c.refuse) {
            EXPECT_EQ(copy, nullptr);
            EXPECT_EQ(host.drawing().entityCount(), entities) << "no entity is left behind";
        } else {
            ASSERT_NE(copy, nullptr);
            // With the host the copy has an entity of its own: a copy of the line's, in place.
            EXPECT_EQ(copy->getHandles().wordNumber(), c.withHost ? 1 : 0);
            if (c.withHost) {
                const std::string own = copy->getHandles().asChar();
                EXPECT_NE(own, entity);
                EXPECT_EQ(cadtest::pointOf(host, own), cadtest::pointOf(host, entity));
            }
            EXPECT_STREQ(copy->startSymbolText().asChar(), "S.DWG");
            EXPECT_EQ(copy->polyline().segmentCount(), 1);
        }
        host.failing.clear();
        host.detach();
    }
}

TEST_F(ConnectionLineTest, APersistentCopyTakesTheCourseAndTheSymbolTexts)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 10, 0)});
    l->setEndSymbolText(zel_UcString(L"c:\\arrows\\a.dwg"));
    Notices notices;
    zel_XConnection* copy = l->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->polyline().segmentCount(), 2);
    EXPECT_STREQ(copy->endSymbolText().asChar(), "C:\\ARROWS\\A.DWG");
    EXPECT_NE(std::find(notices.texts.begin(), notices.texts.end(), "P_endsymbolhndl:  -> C:\\ARROWS\\A.DWG"),
              notices.texts.end());
}

// --- properties -----------------------------------------------------------------------------------------------

TEST_F(ConnectionLineTest, TheLinesOwnPropertiesAndTheSymbolTexts)
{
    zel_XConnection* l = line({});
    bool readOnly = false;
    EXPECT_EQ(text(l, L"P_length", &readOnly).substr(0, 1), "0");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(text(l, L"P_startsymbolhndl", &readOnly), "");
    EXPECT_FALSE(readOnly);
    zel_String* type = l->typeCopy();
    EXPECT_STREQ(type->asChar(), "CONNECTION");
    delete type;

    Notices notices;
    zel_Property* value = l->getProperty(zel_UcString(L"P_startsymbolhndl"));
    EXPECT_EQ(l->setProperty(value, true), 3);  // the current text: nothing to do
    value->setValue(L"d:\\sym\\x.dwg");
    EXPECT_EQ(l->setProperty(value, true), 2);
    l->deleteProperty(value);
    EXPECT_STREQ(l->startSymbolText().asChar(), "d:\\sym\\x.dwg");  // as given, not in capitals
    EXPECT_TRUE(notices.texts.empty());
    EXPECT_EQ(l->moveTo(zel_Point(1, 1, 1)), 0);
    zel_Point origin(5, 5, 5);
    EXPECT_EQ(l->getValidOrigin(origin), 0);
    EXPECT_EQ(origin, zel_Point(0, 0, 0));
}

TEST_F(ConnectionLineTest, PointsAtADistanceAlongTheCourse)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 5, 0)});
    EXPECT_DOUBLE_EQ(l->getLength(), 15.0);
    struct Case {
        double distance;
        bool fromStart;
        bool found;
        zel_Point point;
    } cases[] = {
        {0.00005, true, false, zel_Point()},   {4, true, true, zel_Point(4, 0, 0)},
        {12, true, true, zel_Point(10, 2, 0)}, {15, true, true, zel_Point(10, 5, 0)},
        {15, false, true, zel_Point(0, 0, 0)}, {2, false, true, zel_Point(10, 3, 0)},
        {15.5, true, false, zel_Point()},
    };
    for (const Case& c : cases) {
        zel_Point p(-1, -1, -1);
        EXPECT_EQ(l->pointAtDistance(c.distance, c.fromStart, p), c.found) << c.distance << " " << c.fromStart;
        if (c.found) {
            EXPECT_TRUE(p.isNear(c.point, 1e-9)) << c.distance << " " << c.fromStart << ": " << p.x() << " " << p.y();
        }
    }
}

// --- flow symbols ---------------------------------------------------------------------------------------------

TEST_F(ConnectionLineTest, APipeShowsTheArrowOfItsFlowDefinitionAtTheEnd)
{
    zel_XConnection* l = drawnLine();
    put(owner, "FLOWDEF", "1");
    EXPECT_EQ(l->getFlowDefinition(), 1);
    Notices notices;
    EXPECT_EQ(l->updateFlowSymbols(), 2);
    EXPECT_EQ(text(l, L"FLOWSYM"), "1");
    const std::string endText = l->endSymbolText().asChar();
    const std::string tail = "\\APP\\ZEL\\ARROWS\\ARROWODE.DWG";
    ASSERT_GE(endText.size(), tail.size());
    EXPECT_EQ(endText.substr(endText.size() - tail.size()), tail);
    EXPECT_FALSE(end->isSubGraphic());
    EXPECT_TRUE(start->isSubGraphic());
    EXPECT_NE(std::find(notices.texts.begin(), notices.texts.end(), "P_endsymbolhndl:  -> " + endText),
              notices.texts.end());
    std::string transcript = host.transcript();
    const std::size_t at = transcript.find(endText.substr(0, endText.size() - tail.size()));
    if (at != std::string::npos)  // the installation folder differs between machines
        transcript.replace(at, endText.size() - tail.size(), "<root>");
    cadtest::expectGolden("connection_line_flow_symbol.txt", transcript);

    // Once placed, the same update changes nothing.
    host.clearCalls();
    EXPECT_EQ(l->updateFlowSymbols(), 1);
    EXPECT_EQ(host.transcript().find("insertBlock"), std::string::npos);
}

TEST_F(ConnectionLineTest, TheDefaultOfFlowSymbolsAndModesWithoutASymbol)
{
    constexpr int kAsAtStart = -1;  // the switch left as the program starts it
    struct Case {
        const char* ownerType;
        const char* flowDefinition;  // null: none
        int flowSymbolsOff;
        int signalFlowSymbolsOff;
        int result;
        const char* flowSymbol;
        bool placed;
    } cases[] = {
        // As the program starts: pipes show their flow, signal lines do not.
        {"ZEL-PIPE", "1", kAsAtStart, kAsAtStart, 2, "1", true},
        {"ZEL-SIGL", "1", kAsAtStart, kAsAtStart, 1, "0", false},
        {"ZEL-PIPE", "1", 1, 0, 1, "0", false},
        {"ZEL-PIPE", "1", 5, 0, 1, "0", false},  // any value but 0 turns other lines off
        {"ZEL-PIPE", "1", 0, 1, 2, "1", true},   // the signal lines' switch is not the others'
        {"ZEL-SIGL", "0", 0, 1, 1, "0", false},
        {"ZEL-SIGL", "2", 1, 0, 2, "1", true},
        {"ZEL-SIGL", "2", 0, 2, 2, "1", true},  // only 1 turns signal lines off
        {"ZEL-PIPE", "3", kAsAtStart, kAsAtStart, 0, "1", false},
        {"ZEL-PIPE", nullptr, kAsAtStart, kAsAtStart, 1, "<none>", false},
    };
    ow_UtilityContext& context = ow_UtilityContext::instance();
    ASSERT_EQ(context.flowSymbolsOff(), 0);
    ASSERT_EQ(context.signalFlowSymbolsOff(), 1);
    for (const Case& c : cases) {
        zel_XConnection* l = drawnLine(c.ownerType);
        if (c.flowDefinition)
            put(owner, "FLOWDEF", c.flowDefinition);
        if (c.flowSymbolsOff != kAsAtStart)
            context.setFlowSymbolsOff(c.flowSymbolsOff);
        if (c.signalFlowSymbolsOff != kAsAtStart)
            context.setSignalFlowSymbolsOff(c.signalFlowSymbolsOff);
        const std::string label = std::string(c.ownerType) + " " + (c.flowDefinition ? c.flowDefinition : "-") + " " +
                                  std::to_string(c.flowSymbolsOff) + " " + std::to_string(c.signalFlowSymbolsOff);
        host.clearCalls();
        EXPECT_EQ(l->updateFlowSymbols(), c.result) << label;
        EXPECT_EQ(text(l, L"FLOWSYM"), c.flowSymbol) << label;
        EXPECT_EQ(host.transcript().find("insertBlock") != std::string::npos, c.placed) << label;
        if (std::string(c.flowSymbol) == "0") {
            // Off by default: the line keeps its ends as they are.
            EXPECT_TRUE(host.transcript().empty()) << label << ": " << host.transcript();
            EXPECT_TRUE(start->isSubGraphic()) << label;
            EXPECT_TRUE(end->isSubGraphic()) << label;
            EXPECT_STREQ(l->endSymbolText().asChar(), "") << label;
        }
        context.setFlowSymbolsOff(0);
        context.setSignalFlowSymbolsOff(1);
        host.detach();
    }
}

TEST_F(ConnectionLineTest, SwitchingFlowSymbolsOffTurnsTheEndBackIntoAVertex)
{
    zel_XConnection* l = drawnLine();
    EXPECT_EQ(l->switchFlowSymbolsOff(), 0);  // the owner states no flow
    put(owner, "FLOWDEF", "2");
    ASSERT_EQ(l->updateFlowSymbols(), 2);
    zel_UcString symbol;
    end->getHandle(symbol);
    host.clearCalls();
    EXPECT_EQ(l->switchFlowSymbolsOff(), 1);
    EXPECT_EQ(text(l, L"FLOWSYM"), "0");
    EXPECT_STREQ(l->endSymbolText().asChar(), "");
    EXPECT_TRUE(end->isSubGraphic());
    zel_UcString vertex;
    EXPECT_EQ(cadtest::narrow(end->getHandle(vertex)), vertexOf(l->getHandles().word(0).asChar(), -1));
    EXPECT_FALSE(cadtest::exists(host, cadtest::narrow(symbol)));
    EXPECT_EQ(l->switchFlowSymbolsOn(), 1);
    EXPECT_FALSE(end->isSubGraphic());
}

TEST_F(ConnectionLineTest, PlacingAnEndSymbolByItsTextAndOnAConnectionEntity)
{
    struct Case {
        const char* before;
        bool connectionEntity;
        int result;
        const char* after;
        bool reported;
    } cases[] = {
        {"ARROWNDE", false, 1, "D:\\ARROWS\\ARROWNDE.DWG", true},                  // a block name: the path in capitals
        {"D:\\OTHER\\arrownde.dwg", false, 1, "d:\\arrows\\ARROWNDE.dwg", false},  // same file: taken as given
        {"d:\\arrows\\ARROWNDE.dwg", false, 1, "d:\\arrows\\ARROWNDE.dwg", false},
        {"", true, 2, "", false},  // the connection entity draws its own arrow
    };
    for (const Case& c : cases) {
        zel_XConnection* l = drawnLine();
        setValue(l, L"P_endsymbolhndl", vc_String(c.before).asWChar());
        if (c.connectionEntity)
            l->setOption(zel_XCadObject::ConnectionEntity, true);
        Notices notices;
        EXPECT_EQ(l->setEndSymbol(zel_UcString(L"ARROWNDE"), zel_UcString(L"d:\\arrows\\ARROWNDE.dwg")), c.result)
            << c.before;
        EXPECT_STREQ(l->endSymbolText().asChar(), c.after) << c.before;
        EXPECT_EQ(!notices.texts.empty(), c.reported) << c.before;
        EXPECT_EQ(host.transcript().find("insertBlock"), std::string::npos) << c.before;
        if (c.connectionEntity) {
            EXPECT_EQ(cadtest::dataOf(host, l->getHandles().word(0).asChar(), "END_ARROW"), "1");
        }
        host.detach();
    }
}

TEST_F(ConnectionLineTest, RemovingASymbolNeedsTheEntityInterfaceAndNothingIfAVertex)
{
    zel_XConnection* l = drawnLine();
    EXPECT_EQ(l->removeEndSymbol(), 1);  // a vertex already
    EXPECT_EQ(host.transcript(), "");
    start->setSubGraphic(false);
    setValue(l, L"P_startsymbolhndl", L"S.DWG");
    host.detach();
    EXPECT_EQ(l->removeStartSymbol(), 0);
    EXPECT_STREQ(l->startSymbolText().asChar(), "S.DWG");
    EXPECT_FALSE(start->isSubGraphic());
}

// A flow-symbol marker about to be deleted goes back to its line only when the line's object states a flow:
// the line switches its symbols off and the marker becomes the end vertex again (with a host). The symbol's
// entity is left to the caller's delete.
TEST_F(ConnectionLineTest, AFlowSymbolAboutToBeDeletedGoesBackToItsLine)
{
    enum Graphic { None, PlainGraphic, Line };
    struct Case {
        const char* label;
        Graphic graphic;
        bool subGraphic;
        bool flowDefinition;
        bool attached;
        int result;
        const char* handlesAfter;  // "vertex": the line's end vertex; "symbol": unchanged
        const char* flowSymbol;    // the line's "FLOWSYM" afterwards ("<none>": never set)
    };
    const Case cases[] = {
        {"a vertex of the line", Line, true, true, true, 0, "vertex", "<none>"},
        {"a marker without graphic", None, false, true, true, 0, "symbol", "<none>"},
        {"a marker of another graphic", PlainGraphic, false, true, true, 0, "symbol", "<none>"},
        {"a line whose object states no flow", Line, false, false, true, 0, "", "<none>"},
        {"a line with a flow", Line, false, true, true, 1, "vertex", "0"},
        {"a line with a flow, no host", Line, false, true, false, 1, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_XConnection* l = drawnLine();
        if (c.flowDefinition)
            put(owner, "FLOWDEF", "2");
        const std::string vertex = vertexOf(l->getHandles().word(0).asChar(), -1);
        zel_XConnectionMarker* m = end;
        if (c.graphic == None) {
            m = make<zel_XConnectionMarker>();
        } else if (c.graphic == PlainGraphic) {
            m = make<zel_XConnectionMarker>();
            (make<zel_XObjectGraphic>()->*(&LineFields::pConnectionMarker)).add(m);
        }
        std::string symbol = vertex;
        if (!c.subGraphic) {
            symbol = cadtest::entityAt(host, 1000, 2000, 0);
            m->setSubGraphic(false);
            m->getHandles().assign(symbol.c_str());
        }
        if (!c.attached)
            host.detach();
        host.clearCalls();
        EXPECT_EQ(m->detachFlowSymbol(), c.result);
        const std::string expected = std::string(c.handlesAfter) == "vertex"   ? vertex
                                     : std::string(c.handlesAfter) == "symbol" ? symbol
                                                                               : c.handlesAfter;
        EXPECT_EQ(m->getHandles().asChar(), expected);
        EXPECT_EQ(m->isSubGraphic(), expected == vertex);
        EXPECT_EQ(text(l, L"FLOWSYM"), c.flowSymbol);
        EXPECT_EQ(host.transcript().find("eraseEntity"), std::string::npos) << host.transcript();
        if (!c.subGraphic) {
            EXPECT_TRUE(cadtest::exists(host, symbol));
        }
    }
}

// A symbol the user erased at the end of a line that stays: the line's flow symbols go off ("FLOWSYM" made
// when missing), the symbol's entity is erased and the end is a vertex again; no flow, no reset.
TEST_F(ConnectionLineTest, AnErasedSymbolSwitchesTheLinesFlowSymbolsOff)
{
    for (bool flow : {true, false}) {
        SCOPED_TRACE(flow ? "a line with a flow" : "a line without one");
        zel_XConnection* l = drawnLine();
        if (flow)
            put(owner, "FLOWDEF", "1");
        const std::string symbol = cadtest::entityAt(host, 1000, 2000, 0);
        end->setSubGraphic(false);
        end->getHandles().assign(symbol.c_str());
        EXPECT_EQ(text(l, L"FLOWSYM"), "<none>");
        EXPECT_EQ(end->resetLineFlowSymbol(), flow);
        EXPECT_EQ(text(l, L"FLOWSYM"), flow ? "0" : "<none>");
        EXPECT_EQ(end->isSubGraphic(), flow);
        EXPECT_EQ(cadtest::exists(host, symbol), !flow);
        EXPECT_FALSE(start->resetLineFlowSymbol());  // a vertex has no symbol to lose
    }
}

// A sub-graphic marker whose entity the host replaced takes the new handle; other markers and empty handles
// change nothing.
TEST_F(ConnectionLineTest, ASubGraphicMarkerTakesTheReplacedEntity)
{
    struct Case {
        const char* label;
        bool subGraphic;
        const wchar_t* handle;
        int result;
        const char* after;
    };
    const Case cases[] = {
        {"a sub-graphic marker", true, L"N7", 1, "N7"},
        {"an empty handle", true, L"", 0, "OLD"},
        {"a marker of its own", false, L"N7", 0, "OLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* m = make<zel_XConnectionMarker>();
        m->setSubGraphic(c.subGraphic);
        m->getHandles().assign("OLD");
        EXPECT_EQ(m->updateSubGraphic(zel_UcString(c.handle)), c.result);
        EXPECT_STREQ(m->getHandles().asChar(), c.after);
    }
}

TEST_F(ConnectionLineTest, AHostOfKindOneChangesTheEndTextOnlyWhenItsFunctionSucceeds)
{
    struct Case {
        bool fails;
        int result;
        const char* after;
        const char* afterRemoval;
    } cases[] = {
        {false, 2, "FLOWSYMON_ONEDIR", ""},
        {true, 0, "", ""},
    };
    for (const Case& c : cases) {
        zel_XConnection* l = drawnLine();
        host.setKind(1);
        if (c.fails)
            host.failing.insert("runFunction");
        EXPECT_EQ(l->setHostFlowSymbol(1), c.result);
        EXPECT_STREQ(l->endSymbolText().asChar(), c.after);
        host.failing.clear();
        host.clearCalls();
        EXPECT_EQ(l->setHostFlowSymbol(1), c.fails ? 2 : 1);  // already so: no host call
        if (!c.fails) {
            EXPECT_EQ(host.transcript(), "");
        }
        host.failing.insert("runFunction");
        EXPECT_EQ(l->removeHostEndSymbol(), 0);
        EXPECT_STREQ(l->endSymbolText().asChar(), "FLOWSYMON_ONEDIR");  // kept: the host still shows it
        host.failing.clear();
        EXPECT_EQ(l->removeHostEndSymbol(), 1);
        EXPECT_STREQ(l->endSymbolText().asChar(), c.afterRemoval);
        EXPECT_EQ(l->removeHostEndSymbol(), 1);  // nothing left to remove
        host.setKind(0);
        host.detach();
    }
}

// --- the line in the drawing ----------------------------------------------------------------------------------

TEST_F(ConnectionLineTest, MarkerSymbolsAreScaledByTheFactorAndTheDrawing)
{
    struct Case {
        const char* factor;   // null: the host gives none
        double drawingScale;  // 0: no current drawing
        bool inches;
        double expected;
    } cases[] = {
        {"2", 500, false, 1.0}, {"2", 500, true, 25.4}, {"2", 0, false, 2.0},   {nullptr, 0, false, 1.0},
        {"abc", 0, false, 1.0}, {"2x", 0, false, 1.0},  {"", 1000, false, 1.0}, {" 0.5", 0, false, 0.5},
    };
    for (const Case& c : cases) {
        zel_XConnection* l = drawnLine();
        end->setSubGraphic(false);
        end->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());  // a symbol of its own
        host.drawing().removeVariable(L"ZEL_SCALEFACTOR");
        if (c.factor)
            host.drawing().setVariable(L"ZEL_SCALEFACTOR", wideOf(c.factor));
        setInches(c.inches);
        zel_CadDrawing* drawing = nullptr;
        if (c.drawingScale > 0) {
            drawing = make<zel_CadDrawing>();
            drawing->setCurrentScale(c.drawingScale);
        }
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        zel_UcString markerHandle;
        end->getHandle(markerHandle);
        EXPECT_EQ(l->placeMarkers(), 1);
        EXPECT_DOUBLE_EQ(host.drawing().entity(markerHandle.asWChar())->scale.x, c.expected)
            << (c.factor ? c.factor : "-") << " " << c.drawingScale << " " << c.inches;
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        host.detach();
    }
}

TEST_F(ConnectionLineTest, PlacingMarkersThatAreBothVerticesCallsNothing)
{
    zel_XConnection* l = drawnLine();
    EXPECT_EQ(l->placeMarkers(), 1);
    EXPECT_EQ(host.transcript(), "");
    host.detach();
    EXPECT_EQ(l->placeMarkers(), 0);
}

TEST_F(ConnectionLineTest, TheEndMarkerSymbolIsTurnedAlongTheLastSegment)
{
    zel_XConnection* l = drawnLine();
    put(owner, "FLOWDEF", "1");
    ASSERT_EQ(l->updateFlowSymbols(), 2);
    host.clearCalls();
    EXPECT_EQ(l->placeMarkers(), 1);
    cadtest::expectGolden("connection_line_place_markers.txt", host.transcript());
}

TEST_F(ConnectionLineTest, TheLengthReadBackIsStoredInMetres)
{
    struct Case {
        bool changed;
        bool inches;
        int answer;
        double metres;
    } cases[] = {{false, false, 1, 0.0}, {true, false, 2, 3.5}, {true, true, 2, 3500 * 0.0254}};
    for (const Case& c : cases) {
        zel_XConnection* l = drawnLine();
        ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
        const std::string handle = cadtest::narrow(zel_UcString(l->getHandles().word(0).asChar()));
        // The user moved the line's bend and end in the drawing.
        if (c.changed) {
            ASSERT_TRUE(host.drawing().setVertices(wideOf(handle), {{0, 0, 0}, {1500, 0, 0}, {1500, 2000, 0}}));
        }
        setInches(c.inches);
        EXPECT_EQ(l->readGeometryFromCad(), c.answer);
        EXPECT_DOUBLE_EQ(l->getLength(), c.changed ? 3500.0 : 3000.0);
        zel_Property* length = l->getProperty(zel_UcString(L"P_length"));
        ASSERT_NE(length, nullptr);
        EXPECT_NEAR(length->magnitude().valueIn(zel_UcString(L"m")), c.metres, 1e-9) << c.changed << c.inches;
        l->deleteProperty(length);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        host.detach();
    }
}

TEST_F(ConnectionLineTest, ConnectionSetKeysOnEveryEntityAndTheFlowSwitchOnlyWhenOn)
{
    for (const char* flow : {"0", "1"}) {
        zel_XConnection* l = drawnLine();
        const std::string second = cadtest::entityAt(host, 1, 1, 0);
        l->getHandles().addWord(zel_String(second.c_str()));
        put(l, "FLOWSYM", flow);
        l->writeConnectionSetData(4);
        const std::string first = cadtest::narrow(zel_UcString(l->getHandles().word(0).asChar()));
        EXPECT_EQ(cadtest::dataOf(host, first, "ZEL-CONSET-ID"), "Connection");
        EXPECT_EQ(cadtest::dataOf(host, second, "ZEL-CONSET-ID"), "Connection");
        EXPECT_EQ(cadtest::allData(host, first).count("ZEL-CONSET-FLOWSYM"), *flow == '1' ? 1u : 0u) << flow;
        EXPECT_EQ(cadtest::allData(host, second).count("ZEL-CONSET-FLOWSYM"), 0u);
        host.detach();
    }
}

TEST_F(ConnectionLineTest, AConnectionEntityMarksTheLineUntilAnotherEntityFollows)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    host.attach();
    const std::string mpl = cadtest::entityAt(host, 0, 0, 0);
    cadtest::setData(host, mpl, "ENTITY_CLASS", "VCDB_MPL");
    const std::string plain = cadtest::entityAt(host, 0, 0, 0);
    l->appendHandle(zel_UcString(mpl.c_str()));
    EXPECT_TRUE(l->isMplConnection());
    EXPECT_FALSE(l->hasVertexMarkers());
    l->appendHandle(zel_UcString(plain.c_str()));
    EXPECT_FALSE(l->isMplConnection());
    host.detach();
    l->setOption(zel_XCadObject::ConnectionEntity, true);
    l->appendHandle(zel_UcString(L"X9"));  // no entity interface: the mark stays
    EXPECT_TRUE(l->isMplConnection());
}

TEST_F(ConnectionLineTest, DrawingTheLineMakesItsMarkersVerticesOfTheNewEntity)
{
    zel_XConnection* l = drawnLine();
    put(l, "Layer", "PIPES");
    // A text along the line, drawn as part of the line's entity.
    auto* label = make<zel_XPropertyText>(l, zel_String("P_length"));
    label->setSubGraphic(true);
    EXPECT_EQ(l->createEntities(), 1);
    const std::string handle = cadtest::narrow(zel_UcString(l->getHandles().word(0).asChar()));
    EXPECT_EQ(cadtest::narrow(host.drawing().entity(wideOf(handle))->layer), "PIPES");
    zel_UcString first;
    EXPECT_EQ(cadtest::narrow(start->getHandle(first)), vertexOf(handle, 1));
    EXPECT_EQ(cadtest::narrow(end->getHandle(first)), vertexOf(handle, -1));
    const std::string textHandle = label->getHandles().asChar();
    EXPECT_TRUE(cadtest::exists(host, textHandle)) << "the text is made anew at the new entity";
    cadtest::expectGolden("connection_line_draw.txt", host.transcript());
    host.detach();
    EXPECT_EQ(l->createEntities(), 0);
}

// The end's marker is taken off its partners (with the objects' structure link) through the connection
// utilities, and only when the host changed the line.
TEST_F(ConnectionLineTest, MovingAnEndDisconnectsItOnlyWhenTheHostChangedTheLine)
{
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the host refuses" : "the host changes the line");
        cadtest::RecordingConnections upkeep;
        zel_XConnection* l = drawnLine();
        auto* other = make<zel_XConnectionMarker>();
        start->addSubObject(other, 0x20);
        ASSERT_EQ(start->getIndependentMarkerCount(), 1);
        upkeep.name(start, "start");
        upkeep.name(other, "other");
        if (refused)
            host.failing.insert("moveLineSection");
        EXPECT_EQ(l->moveStartPoint(zel_Point(500, 0, 0)), refused ? 0 : 1);
        EXPECT_EQ(upkeep.calls,
                  refused ? std::vector<std::string>{} : std::vector<std::string>{"disconnectMarkers start other 1"});
        host.failing.clear();
        host.detach();
    }
}

TEST_F(ConnectionLineTest, MarkersOfAnotherGraphicOnTheLineAndTheirSense)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 5, 0)});
    marker(l, 1)->setOrigin(zel_Point(0, 0, 0));
    marker(l, 2)->setOrigin(zel_Point(10, 5, 0));
    zel_XConnection* other = line({});
    struct Case {
        zel_Point origin;
        bool valid;
        int code;  // 0: not collected
    } cases[] = {
        {zel_Point(10, 5, 0), true, 2}, {zel_Point(3, 3, 0), true, 0},  {zel_Point(0, 0, 0), true, 1},
        {zel_Point(5, 0, 0), false, 0}, {zel_Point(10, 1, 0), true, 3},
    };
    std::vector<int> expected;
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker(other, 0);
        m->setOrigin(c.origin);
        m->setOriginValid(c.valid);
        if (c.code)
            expected.push_back(c.code);
    }
    vc_Collection<zel_XConnectionMarker> found;
    int codes[8] = {0};
    ASSERT_EQ(l->collectMarkersOnLine(other, found, codes), int(expected.size()));
    EXPECT_EQ(std::vector<int>(codes, codes + expected.size()), expected);

    // The connection sense of a marker's vector at its origin; nothing without vector or origin.
    zel_XConnectionMarker* along = marker(other, 0);
    along->setOrigin(zel_Point(5, 0, 0));
    EXPECT_EQ(l->locateMarker(along), 0);
    along->setConnVector(zel_Vector(1, 0, 0));
    EXPECT_EQ(l->locateMarker(along), l->getPolyline().connectionSense(zel_Point(5, 0, 0), zel_Vector(1, 0, 0)));
    EXPECT_NE(l->locateMarker(along), 0);
    along->setOriginValid(false);
    EXPECT_EQ(l->locateMarker(along), 0);
    EXPECT_EQ(l->locateMarker(nullptr), 0);
}

TEST_F(ConnectionLineTest, TheLayerComesFromTheTableUnlessTheLineNamesItsOwn)
{
    const std::filesystem::path table =
        std::filesystem::temp_directory_path() / ("line-layers-" + std::to_string(::getpid()) + ".tab");
    {
        std::ofstream out(table);
        out << "ZEL-PIPE;CONNECTION;U1;PIPE_U1;;4;DASHED\n"
            << "ZEL-PIPE;CONNECTION;;PIPE_LINES;;2;DOT\n";
    }
    ::setenv("LAYER_TABLE", table.c_str(), 1);
    struct Case {
        const char* layer;      // null: none
        const char* userLayer;  // null: the empty value of a new graphic
        const char* layerOut;
        int colour;
        const char* lineType;
        const char* userLayerAfter;
    } cases[] = {
        {"~~~", nullptr, "PIPE_U1", 4, "DASHED", "U1"},  // the entry's user layer, stored on the line
        {"PIPES", nullptr, "PIPES", 4, "DASHED", "U1"},
        {"", "OTHER", "PIPE_LINES", 2, "DOT", "OTHER"},
    };
    for (const Case& c : cases) {
        zel_WorldObject* pipe = world("ZEL-PIPE");
        auto* entry = make<ow_GraphicEntry>();
        zel_GraphicKey& key = entry->*(&EntryFields::pGraphicKey);
        key.*(&KeyFields::pReal) = 2;
        key.*(&KeyFields::pViewType) = zel_String("PID");
        entry->setUserLayer(zel_UcString(L"U1"));
        pipe->linkGraphicEntry(entry);
        auto* l = make<zel_XConnection>(entry);
        pipe->addObjectGraphic(l);
        put(l, "Layer", c.layer);
        if (c.userLayer)
            put(l, "UserLayer", c.userLayer);
        zel_UcString layer;
        int colour = 0;
        zel_UcString lineType;
        EXPECT_EQ(l->getLayerSettings(layer, colour, lineType), 1) << c.layer;
        EXPECT_EQ(cadtest::narrow(layer), c.layerOut) << c.layer;
        EXPECT_EQ(colour, c.colour) << c.layer;
        EXPECT_EQ(cadtest::narrow(lineType), c.lineType) << c.layer;
        EXPECT_EQ(text(l, L"UserLayer"), c.userLayerAfter) << c.layer;
    }
    // Without an owner only the preset values.
    zel_XConnection* alone = line({});
    zel_UcString layer;
    int colour = 0;
    zel_UcString lineType;
    EXPECT_EQ(alone->getLayerSettings(layer, colour, lineType), 0);
    EXPECT_EQ(cadtest::narrow(layer), "NOT_DEFINED");
    EXPECT_EQ(colour, 256);
    ::unsetenv("LAYER_TABLE");
    std::filesystem::remove(table);
}

TEST_F(ConnectionLineTest, ANamedLineTakesItsNameFromTheReality)
{
    auto* entry = make<ow_GraphicEntry>();
    zel_GraphicKey& key = entry->*(&EntryFields::pGraphicKey);
    key.*(&KeyFields::pReal) = 1;
    auto* l = make<zel_XConnection>(entry);
    EXPECT_EQ(l->graphicEntry(), entry);
    EXPECT_EQ(std::wstring(l->name().asWChar()), zel_LangInterface::langStr(vc_String("TEXT_2D_CONNECTION")).wstr());
}

TEST_F(ConnectionLineTest, ALineWhoseMarkersCannotBeMadeWarns)
{
    Warnings warnings;
    zel_ErrorManager* before = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&warnings);
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, world("ZEL-PIPE"));
    EXPECT_EQ(l->ensureMarkers(), 0);
    EXPECT_EQ(l->moveEndPoint(zel_Point(1, 1, 0)), 0);  // no geometry interface: not even tried
    host.attach();
    EXPECT_EQ(l->moveEndPoint(zel_Point(1, 1, 0)), 0);  // no line entity: no markers, no move
    ow_GlobalContext::instance().setErrorManager(before);
    const std::string text =
        zel_String(zel_LangInterface::langStr(vc_String("WARNING_WRONGCONNECTION")).asWChar()).asChar();
    EXPECT_EQ(warnings.shown, (std::vector<std::string>{text, text}));
    EXPECT_EQ(host.transcript().find("moveLineSection"), std::string::npos);
}

TEST_F(ConnectionLineTest, WritingTheValuesNeedsTheDrawingLockedOrOpen)
{
    struct Case {
        bool lockable;
        bool current;
        int result;
    } cases[] = {{true, false, 1}, {false, true, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
        zel_XConnection* l = drawnLine();  // lies in that drawing
        ASSERT_NE(l->getDrawing(), nullptr);
        if (!c.current)
            ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        if (!c.lockable)
            host.failing.insert("openDrawing");
        EXPECT_EQ(l->writeProperties(), c.result) << c.lockable << c.current;
        const std::string transcript = host.transcript();
        EXPECT_EQ(transcript.find("refreshObject") != std::string::npos, c.result == 1);
        EXPECT_EQ(transcript.find("closeDrawing") != std::string::npos, c.lockable);
        if (c.lockable)
            cadtest::expectGolden("connection_line_write.txt", transcript);
        host.failing.clear();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        host.detach();
    }
}

// The angles at the moved end of a straight segment are reset through the connection services, which keep
// the owner's segment parameters; other lines ask nothing of them.
TEST_F(ConnectionLineTest, MovingAnEndOfALineWithBendsResetsThatEndsAngles)
{
    struct Case {
        const char* title;
        int graphicType;
        int lineEnd;
        std::vector<std::string> calls;
    } cases[] = {
        {"the end of a straight segment", 100, 2, {"setEndAngles line 1"}},
        {"the start of a straight segment", 100, 1, {"setEndAngles line 0"}},
        {"another graphic type", 20, 2, {}},
    };
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        cadtest::RecordingConnections upkeep;
        zel_WorldObject* pipe = world("ZEL-PIPE");
        auto* entry = make<ow_GraphicEntry>();
        entry->*(&EntryFields::pGraphicType) = c.graphicType;
        auto* l = make<zel_XConnection>(entry);
        upkeep.name(l, "line");
        pipe->addObjectGraphic(l);
        (l->*(&LineFields::pPolyline)).append(make<zel_Line>(zel_Point(0, 0, 0), zel_Point(10, 0, 0)));
        l->getHandles().assign(drawnEntity(l).c_str());
        marker(l, 1);
        marker(l, 2);
        const int moved = c.lineEnd == 1 ? l->moveStartPoint(zel_Point(2, 0, 0)) : l->moveEndPoint(zel_Point(8, 0, 0));
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(upkeep.calls, c.calls);
    }
}

TEST_F(ConnectionLineTest, AParametricLineHandsItsLengthToTheAssignedProperty)
{
    struct Case {
        int graphicType;
        bool inches;
        double expected;  // in the unit of the case; -1: unchanged
    } cases[] = {{20, false, 2.5}, {20, true, 2.5}, {0, false, -1}};
    for (const Case& c : cases) {
        zel_WorldObject* pipe = world("ZEL-PIPE");
        put(pipe, "LENGTH", "7");
        auto* entry = make<ow_GraphicEntry>();
        entry->*(&EntryFields::pGraphicType) = c.graphicType;
        for (const char* assignment : {"L;WIDTH", "DN;NOMINAL", "PIPE_L;LENGTH", "OTHER_L;WIDTH"})
            entry->addPropertyAssignment(make<zel_TokenString>(zel_String(assignment), zel_String(";")));
        auto* l = make<zel_XConnection>(entry);
        pipe->addObjectGraphic(l);
        setInches(c.inches);
        host.attach();
        l->setLengthProperty(pipe, 2.5);
        zel_Property* value = pipe->getProperty(zel_UcString(L"LENGTH"));
        ASSERT_NE(value, nullptr);
        if (c.expected < 0)
            EXPECT_EQ(value->doubleValue(), 7.0);
        else if (c.inches)
            EXPECT_NEAR(value->magnitude().valueIn(zel_UcString(L"inch")), c.expected, 1e-9);
        else
            EXPECT_DOUBLE_EQ(value->doubleValue(), c.expected);
        pipe->deleteProperty(value);
        EXPECT_EQ(text(pipe, L"WIDTH"), "<none>");
        host.detach();
    }
}

TEST_F(ConnectionLineTest, AConnectionEntitySwitchesItsOwnArrows)
{
    for (const char* flowDefinition : {"", "1"}) {
        zel_XConnection* l = drawnLine();
        l->setOption(zel_XCadObject::ConnectionEntity, true);
        const std::string entity = l->getHandles().word(0).asChar();
        cadtest::setData(host, entity, "START_ARROW", "1");
        cadtest::setData(host, entity, "END_ARROW", "1");
        if (*flowDefinition)
            put(owner, "FLOWDEF", flowDefinition);
        EXPECT_EQ(l->updateFlowSymbols(), *flowDefinition ? 2 : 1);
        EXPECT_EQ(cadtest::dataOf(host, entity, "START_ARROW"), "0");
        EXPECT_EQ(cadtest::dataOf(host, entity, "END_ARROW"), *flowDefinition ? "1" : "0");
        EXPECT_STREQ(l->endSymbolText().asChar(), "");  // the entity draws it: no block, no text
        EXPECT_EQ(host.transcript().find("insertBlock"), std::string::npos);
        host.detach();
    }
}

TEST_F(ConnectionLineTest, AFullRefreshReadsTheCourseAndPlacesTheArrowAlongIt)
{
    ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
    ow_GlobalContext::instance().currentDrawing()->setCurrentScale(1000);
    zel_XConnection* l = drawnLine();
    put(owner, "FLOWDEF", "2");
    // The user redrew the line straight up.
    ASSERT_TRUE(host.drawing().setVertices(wideOf(l->getHandles().word(0).asChar()), {{0, 0, 0}, {0, 4000, 0}}));
    l->refreshAllFromDrawing(true);

    EXPECT_DOUBLE_EQ(l->getLength(), 4000.0);
    zel_Property* length = l->getProperty(zel_UcString(L"P_length"));
    ASSERT_NE(length, nullptr);
    EXPECT_NEAR(length->magnitude().valueIn(zel_UcString(L"m")), 4.0, 1e-9);
    l->deleteProperty(length);
    EXPECT_EQ(text(l, L"FLOWSYM"), "1");
    const std::string endText = l->endSymbolText().asChar();
    const std::string tail = "\\APP\\ZEL\\ARROWS\\ARROWBDE.DWG";
    ASSERT_GT(endText.size(), tail.size());
    std::string transcript = host.transcript();
    const std::string root = endText.substr(0, endText.size() - tail.size());
    for (std::size_t at = transcript.find(root); at != std::string::npos; at = transcript.find(root))
        transcript.replace(at, root.size(), "<root>");
    cadtest::expectGolden("connection_line_refresh.txt", transcript);
}

// Stands in the global context for the object operations' area manager and counts the lines it is asked for.
std::vector<zel_XObjectGraphic*>& areaRequests()
{
    static std::vector<zel_XObjectGraphic*> list;
    return list;
}

TEST_F(ConnectionLineTest, AFullRefreshAsksForTheLinesAreasOnlyWithAHostAndWhenAskedTo)
{
    struct Case {
        const char* what;
        bool withHost;
        bool withAreas;
        bool areasAsked;
    };
    const Case cases[] = {
        {"host and areas", true, true, true},
        {"areas not asked for", true, false, false},
        {"no host", false, true, false},
    };
    ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
    ow_GlobalContext::instance().setGraphicAreasHook(
        [](zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag) {
            EXPECT_EQ(drawing, ow_GlobalContext::instance().currentDrawing());
            EXPECT_EQ(flag, 1);
            areaRequests().push_back(graphic);
            return 1;
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        areaRequests().clear();
        zel_XConnection* l = drawnLine();
        if (!c.withHost)
            host.detach();
        l->refreshAllFromDrawing(c.withAreas);
        host.detach();
        EXPECT_EQ(areaRequests(),
                  c.areasAsked ? std::vector<zel_XObjectGraphic*>{l} : std::vector<zel_XObjectGraphic*>{});
    }
    ow_GlobalContext::instance().setGraphicAreasHook(nullptr);
}

}  // namespace
}  // namespace projecttest
