// Selection texts and nominal sizes: the criteria a configuration names (sizes passed in, the line object's
// values, the pending fixed length), the arc selection's angle and radius factor, the size at a vertex from
// the nearest suitable end of a placed part (checked against the plain walk over every end), and the outside
// diameters of nominal sizes.

#include "overlay_test_world.h"
#include "zel_Property.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace overlaytest {
namespace selection_test {

class Selections : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        record.line =
            centreLine({zel_Point(0, 0, 0), zel_Point(5, 0, 0), zel_Point(5, 5, 0)}, "ZEL-3DCL", "100", &lineObject);
        record.lineObject = lineObject;
        record.config = &config;
        record.length = 10;
        record.dn = vc_String(L"100");
        record.vertices.resize(3);
        record.vertexCount = 3;
        for (int i = 0; i < 3; ++i)
            record.vertices[std::size_t(i)].station = 5.0 * i;
    }

    std::string select(int kind, const char* size1 = "", const char* size2 = "", bool* ok = nullptr)
    {
        vc_TokenString s(vc_String(L"stale"));
        const bool done = controller().buildSelection(s, &record, kind, vc_String(size1), vc_String(size2));
        if (ok)
            *ok = done;
        return textOf(s);
    }

    // A placed part on the line whose end of the kind (start or end) lies at the station.
    sMLPlacedMarkerData* placeEnd(zel_WorldObject* object, zel_XConnectionMarker* marker, double station, bool isStart,
                                  const char* dn, int direction = 2)
    {
        auto* placed = new sMLPlacedObjectData();
        placed->object = object;
        placed->lineData = &record;
        record.placedObjects.append(placed);
        sMLPlacedMarkerData& end = isStart ? placed->startMarker : placed->endMarker;
        end.marker = marker;
        end.station = station;
        end.isStart = isStart ? 1 : 0;
        end.dn = vc_String(dn);
        end.direction = direction;
        end.owner = placed;
        return &end;
    }
    // The ends in the record's order (by station; ends closer than the tolerance end markers first).
    void listEnds(std::vector<sMLPlacedMarkerData*> ends)
    {
        record.placedMarkers.clear();
        for (sMLPlacedMarkerData* end : ends)
            record.placedMarkers.append(end);
        owu_MLController::sortPlacedMarkers(record.placedMarkers);
    }
    // A part standing by the line with its marker "1", and the outside-diameter properties given (null: none).
    zel_WorldObject* diameterPart(const char* general, const char* ofMarker1, zel_XConnectionMarker** marker)
    {
        zel_WorldObject* object = nullptr;
        zel_XObjectGraphic* graphic =
            inlinePart("ZEL-PVLV", zel_Point(20, double(++parts), 0), zel_Vector(1, 0, 0), 1, "100", &object);
        if (general)
            setText(object, "DIAMETER_O", general);
        if (ofMarker1)
            setText(object, "DIAMETER_O1", ofMarker1);
        *marker = graphic->findConnectionMarker(zel_String("1"));
        EXPECT_NE(*marker, nullptr);
        return object;
    }
    std::pair<std::string, double> sizeAt(int vertex)
    {
        vc_String size(L"stale");
        double diameter = -1;
        EXPECT_TRUE(controller().nominalSizeAt(&record, &record.vertices[std::size_t(vertex)], size, diameter));
        return {cadtest::narrow(zel_UcString(size.asWChar())), diameter};
    }

    sMLConfigData config;
    sMLData record;
    zel_WorldObject* lineObject = nullptr;
    int parts = 0;
};

TEST_F(Selections, TheCriteriaTheConfigurationNames)
{
    setText(lineObject, "DN1", "80");
    setText(lineObject, "DN2", "65");
    setText(lineObject, "CUT_ANGLE", "");
    config.selectProperty[ML_CONNECTION][ML_SLOT_DN] = vc_String(L"DN");
    config.selectProperty[ML_CONNECTION][ML_SLOT_CUT_ANGLE] = vc_String(L"CUT_ANGLE");
    config.selectProperty[ML_ARC][ML_SLOT_DN] = vc_String(L"DN");
    config.selectProperty[ML_SYM_REDUCTION][ML_SLOT_DN1] = vc_String(L"DN1");
    config.selectProperty[ML_SYM_REDUCTION][ML_SLOT_DN2] = vc_String(L"DN2");
    config.selectProperty[ML_T_ELEMENT][ML_SLOT_DN3] = vc_String(L"DN");
    struct Case {
        int kind;
        const char* size1;
        const char* size2;
        const char* pendingLength;
        const char* expected;
        const char* lengthAfter;
    };
    const Case cases[] = {
        {ML_CONNECTION, "", "", "", "0;1;DN;=;100", ""},
        {ML_CONNECTION, "150", "", "", "0;1;DN;=;150", ""},
        {ML_CONNECTION, "", "150", "", "0;1;DN;=;100", ""},
        {ML_CONNECTION, "", "", "2500", "0;1;DN;=;100;LENGTH;=;2500", ""},
        {ML_ARC, "", "", "2500", "0;1;DN;=;100", "2500"},
        {ML_SYM_REDUCTION, "50", "40", "", "0;1;DN1;=;50;DN2;=;40", ""},
        {ML_SYM_REDUCTION, "", "40", "", "0;1;DN1;=;80;DN2;=;40", ""},
        {ML_SYM_REDUCTION, "50", "", "", "0;1;DN1;=;50;DN2;=;65", ""},
        // Only slots 2, 4 and 5 take the sizes passed in.
        {ML_T_ELEMENT, "50", "40", "", "0;1;DN;=;100", ""},
        {ML_X_ELEMENT, "50", "40", "", "0;1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.size1 + " " + c.size2 + " " + c.pendingLength);
        controller().m_nextFixedLength = vc_String(c.pendingLength);
        bool ok = false;
        EXPECT_EQ(select(c.kind, c.size1, c.size2, &ok), c.expected);
        EXPECT_TRUE(ok);
        EXPECT_EQ(cadtest::narrow(zel_UcString(controller().m_nextFixedLength.asWChar())), c.lengthAfter);
    }

    sMLData invalid;
    vc_TokenString s(vc_String(L"stale"));
    EXPECT_FALSE(controller().buildSelection(s, &invalid, ML_CONNECTION, vc_String(), vc_String()));
    EXPECT_EQ(textOf(s), "");
    EXPECT_FALSE(controller().buildSelection(s, nullptr, ML_CONNECTION, vc_String(), vc_String()));
}

// A value from the line's data that holds the word separator (or the alternatives' bar) cannot stand as one
// word of the selection: its criterion becomes one that no entry meets, and it adds no criteria of its own.
TEST_F(Selections, AValueThatIsNoSingleWordMatchesNothingAndAddsNoCriterion)
{
    config.selectProperty[ML_CONNECTION][ML_SLOT_DN] = vc_String(L"DN");
    config.selectProperty[ML_CONNECTION][ML_SLOT_CUT_ANGLE] = vc_String(L"CUT_ANGLE");
    setText(lineObject, "CUT_ANGLE", "0;TYPE;=;ZEL-PVLV");
    const struct {
        const char* size;
        const char* expected;
    } cases[] = {
        {"150", "0;1;CUT_ANGLE;=;;;<>;;DN;=;150"},
        {"150;TYPE;=;X", "0;1;CUT_ANGLE;=;;;<>;;DN;=;;;<>;"},
        {"150||200", "0;1;CUT_ANGLE;=;;;<>;;DN;=;;;<>;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(select(ML_CONNECTION, c.size), c.expected);
    }
}

TEST_F(Selections, PartPropertyNames)
{
    config.partProperty[ML_ARC][ML_SLOT_CUT_ANGLE] = vc_String(L"CUT_ANGLE_P");
    EXPECT_EQ(controller().partPropertyName(&record, ML_ARC, ML_SLOT_CUT_ANGLE), vc_String(L"CUT_ANGLE_P"));
    EXPECT_TRUE(controller().partPropertyName(&record, ML_ARC, ML_SLOT_DN).isEmpty());
    sMLData invalid;
    EXPECT_TRUE(controller().partPropertyName(&invalid, ML_ARC, ML_SLOT_CUT_ANGLE).isEmpty());
    EXPECT_TRUE(controller().partPropertyName(nullptr, ML_ARC, ML_SLOT_CUT_ANGLE).isEmpty());
}

TEST_F(Selections, ArcSelectionsWithAngleAndRadiusFactor)
{
    config.selectProperty[ML_ARC][ML_SLOT_DN] = vc_String(L"DN");
    config.selectProperty[ML_ARC][ML_SLOT_ANGLE] = vc_String(L"ANGLE");
    config.partProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = vc_String(L"RAD_FACTOR");
    config.selectProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = vc_String(L"RAD_FACTOR");
    zel_WorldObject* major = pipeline();
    struct Case {
        double angle;
        const char* factor;  // null: no major object
        bool namesEmpty;
        const char* expected;
    };
    const double quarter = std::numbers::pi / 4;
    const Case cases[] = {
        {quarter, "2", false, "0;1;DN;=;100;ANGLE;=;45.0;RAD_FACTOR;=;2.0"},
        {0, "1.25", false, "0;1;DN;=;100;RAD_FACTOR;=;1.25"},
        {1e-10, "3", false, "0;1;DN;=;100;RAD_FACTOR;=;3.0"},
        {1.2e-10, "3", false, "0;1;DN;=;100;ANGLE;=;0.0;RAD_FACTOR;=;3.0"},
        {std::numbers::pi / 2, nullptr, false, "0;1;DN;=;100;ANGLE;=;90.0;RAD_FACTOR;=;1.5"},
        // The two triples come even without criterion names.
        {quarter, nullptr, true, "0;1;DN;=;100;;=;45.0;;=;1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        record.majorObject = c.factor ? major : nullptr;
        if (c.factor)
            setText(major, "RAD_FACTOR", c.factor);
        config.selectProperty[ML_ARC][ML_SLOT_ANGLE] = vc_String(c.namesEmpty ? L"" : L"ANGLE");
        config.selectProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = vc_String(c.namesEmpty ? L"" : L"RAD_FACTOR");
        EXPECT_EQ(textOf(controller().buildArcSelection(&record, &record.vertices[1], c.angle)), c.expected);
    }
    sMLData invalid;
    EXPECT_EQ(textOf(controller().buildArcSelection(&invalid, nullptr, quarter)), "");
}

TEST_F(Selections, DuctArcsHaveNoRadiusFactorAndAFlippedDuctVertexSwapsTheSize)
{
    zel_WorldObject* duct = world("QBR-3DDL");
    record.lineObject = duct;
    record.majorObject = pipeline();
    setText(record.majorObject, "RAD_FACTOR", "2");
    record.dn = vc_String(L"400x200");
    controller().m_arcKind = ML_DUCTARC;
    config.selectProperty[ML_DUCTARC][ML_SLOT_DN] = vc_String(L"DIM");
    config.selectProperty[ML_DUCTARC][ML_SLOT_ANGLE] = vc_String(L"ANGLE");
    config.partProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = vc_String(L"RAD_FACTOR");
    config.selectProperty[ML_ARC][ML_SLOT_RAD_FACTOR] = vc_String(L"RAD_FACTOR");
    vc_String swapped(L"400x200");
    owu_MLController::swapDimensions(swapped);
    const std::string turned = cadtest::narrow(zel_UcString(swapped.asWChar()));
    struct Case {
        unsigned char flipped;
        bool round;
        std::string size;
    };
    const Case cases[] = {{0, false, "400x200"}, {1, false, turned}, {1, true, "400x200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flipped) * 10 + int(c.round));
        record.vertices[1].flipped = c.flipped;
        config.round = c.round;
        EXPECT_EQ(textOf(controller().buildArcSelection(&record, &record.vertices[1], std::numbers::pi / 2)),
                  "0;1;DIM;=;" + c.size + ";ANGLE;=;90.0");
    }
}

TEST_F(Selections, TheSizeAtAVertexComesFromTheNearestEndThatLeadsToIt)
{
    zel_XConnectionMarker* m1 = nullptr;
    zel_XConnectionMarker* m2 = nullptr;
    zel_XConnectionMarker* m3 = nullptr;
    zel_WorldObject* withGeneral = diameterPart("90", nullptr, &m1);
    zel_WorldObject* withBoth = diameterPart("90", "91", &m2);
    zel_WorldObject* without = diameterPart(nullptr, nullptr, &m3);

    // Nothing placed: the line's size.
    EXPECT_EQ(sizeAt(1), (std::pair<std::string, double>("100", 114.3)));

    struct End {
        int part;  // 0 general, 1 both, 2 without
        double station;
        bool isStart;
        const char* dn;
        int direction;
    };
    struct Case {
        const char* what;
        bool skipEndNodes;
        std::vector<End> ends;
        std::string size;
        double diameter;
    };
    const Case cases[] = {
        {"an end marker before the vertex", true, {{0, 4, false, "80", 2}}, "80", 90},
        {"the marker's own diameter first", true, {{1, 4, false, "80", 2}}, "80", 91},
        {"a start marker after the vertex", true, {{0, 6, true, "65", 2}}, "65", 90},
        {"a start marker before it leads away", true, {{0, 4, true, "80", 2}}, "100", 114.3},
        {"an end marker after it leads away", true, {{0, 6, false, "80", 2}}, "100", 114.3},
        {"across the line counts not", true, {{0, 4, false, "80", 3}}, "100", 114.3},
        {"without size", true, {{0, 4, false, "", 2}}, "100", 114.3},
        {"no diameter, end nodes skipped: the table", true, {{2, 4, false, "80", 2}}, "80", 88.9},
        {"no diameter, end nodes kept: passed over", false, {{2, 4, false, "80", 2}}, "100", 114.3},
        {"a nearer end passed over changes nothing", false, {{0, 2, false, "65", 2}, {2, 4, false, "80", 2}}, "65", 90},
        {"a nearer end that supplies replaces both", false, {{0, 2, false, "65", 2}, {1, 4, false, "80", 2}}, "80", 91},
        {"a nearer end without diameter replaces both too",
         true,
         {{1, 2, false, "65", 2}, {2, 4, false, "80", 2}},
         "80",
         88.9},
        {"the earlier of two at one distance", true, {{0, 4, false, "80", 2}, {1, 6, true, "65", 2}}, "80", 90},
        {"the earlier of two at one station", true, {{1, 4, false, "80", 2}, {0, 4, false, "65", 2}}, "80", 91},
        {"the end at the line's start is skipped", true, {{0, 0, false, "50", 2}}, "100", 114.3},
        {"unless end nodes are kept", false, {{0, 0, false, "50", 2}}, "50", 90},
    };
    zel_WorldObject* objects[] = {withGeneral, withBoth, without};
    zel_XConnectionMarker* markers[] = {m1, m2, m3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.placedObjects.clearAndDestroy();
        std::vector<sMLPlacedMarkerData*> ends;
        for (const End& e : c.ends)
            ends.push_back(placeEnd(objects[e.part], markers[e.part], e.station, e.isStart, e.dn, e.direction));
        listEnds(ends);
        controller().m_skipEndNodes = c.skipEndNodes;
        const auto [size, diameter] = sizeAt(1);
        EXPECT_EQ(size, c.size);
        EXPECT_DOUBLE_EQ(diameter, c.diameter);
    }

    // The line's end vertex: a start marker there is skipped with end nodes skipped.
    record.placedObjects.clearAndDestroy();
    listEnds({placeEnd(withGeneral, m1, 10, true, "50")});
    controller().m_skipEndNodes = true;
    EXPECT_EQ(sizeAt(2).first, "100");
    controller().m_skipEndNodes = false;
    EXPECT_EQ(sizeAt(2).first, "50");

    // vertexDN answers for the vertex of the index.
    vc_String size;
    double diameter = -1;
    EXPECT_TRUE(controller().vertexDN(&record, 2, size, diameter));
    EXPECT_EQ(size, vc_String(L"50"));
    EXPECT_DOUBLE_EQ(diameter, 90);
    for (int index : {-1, 3}) {
        size = vc_String(L"stale");
        diameter = -1;
        EXPECT_FALSE(controller().vertexDN(&record, index, size, diameter));
        EXPECT_TRUE(size.isEmpty());
        EXPECT_EQ(diameter, 0);
    }
    sMLData invalid;
    EXPECT_FALSE(controller().nominalSizeAt(&invalid, &record.vertices[1], size, diameter));
    EXPECT_FALSE(controller().nominalSizeAt(&record, nullptr, size, diameter));
    EXPECT_TRUE(size.isEmpty());
    EXPECT_EQ(diameter, 0);
}

// The plain walk over every end in list order, as the size at a vertex is defined.
std::pair<std::string, double> plainWalk(const sMLData& line, const sMLVertexData& vertex, bool skipEndNodes)
{
    std::string size;
    double diameter = 0;
    double best = line.length + 100;
    bool hasProperty = false;
    double propertyValue = 0;
    for (uint32_t i = 0; i < line.placedMarkers.count(); ++i) {
        const sMLPlacedMarkerData* m = line.placedMarkers.at(i);
        if (m->direction == 3)
            continue;
        if (skipEndNodes && ((m->station < 1e-8 && !m->isStart) || (m->station > line.length - 1e-8 && m->isStart)))
            continue;
        if (m->dn.isEmpty())
            continue;
        const bool leads = (m->isStart == 0 && m->station < vertex.station + 1e-8) ||
                           (m->isStart == 1 && m->station > vertex.station - 1e-8);
        const double distance = std::fabs(m->station - vertex.station);
        if (!leads || !(distance < best))
            continue;
        zel_PropertyObject* part = m->owner->object;
        const std::wstring name = std::wstring(L"DIAMETER_O") + m->marker->name().asWChar();
        zel_Property* property = part->getProperty(zel_UcString(name.c_str()));
        if (!property)
            property = part->getProperty(zel_UcString(L"DIAMETER_O"));
        if (property) {
            size = cadtest::narrow(zel_UcString(m->dn.asWChar()));
            best = distance;
            hasProperty = true;
            propertyValue = property->doubleValue();
            part->deleteProperty(property);
        } else if (skipEndNodes) {
            size = cadtest::narrow(zel_UcString(m->dn.asWChar()));
            best = distance;
            hasProperty = false;
            diameter = owu_MLController::outsideDiameter(m->dn);
        }
    }
    if (size.empty()) {
        size = cadtest::narrow(zel_UcString(line.dn.asWChar()));
        diameter = owu_MLController::outsideDiameter(line.dn);
    }
    if (hasProperty)
        diameter = propertyValue;
    return {size, diameter};
}

TEST_F(Selections, TheOutwardSearchAgreesWithThePlainWalk)
{
    zel_XConnectionMarker* markers[3] = {};
    zel_WorldObject* objects[3] = {diameterPart("90", nullptr, &markers[0]), diameterPart("90", "91", &markers[1]),
                                   diameterPart(nullptr, nullptr, &markers[2])};
    const char* sizes[] = {"50", "65", "80", "", "100"};
    std::mt19937 random(20261220);
    record.vertices.resize(11);
    record.vertexCount = 11;
    for (int i = 0; i <= 10; ++i)
        record.vertices[std::size_t(i)].station = double(i);
    for (int round = 0; round < 300; ++round) {
        record.placedObjects.clearAndDestroy();
        std::vector<sMLPlacedMarkerData*> ends;
        const int count = int(random() % 12);
        for (int k = 0; k < count; ++k) {
            const int p = int(random() % 3);
            // Stations on a coarse grid, so that equal stations and equal distances occur, some of them
            // moved by less than the tolerance (the record's order then puts end markers first).
            const double jitter[] = {0, 0, 0, 4e-9, -4e-9, 9e-9};
            const double station = std::max(0.0, double(random() % 21) * 0.5 + jitter[random() % 6]);
            ends.push_back(
                placeEnd(objects[p], markers[p], station, random() % 2 == 0, sizes[random() % 5], int(random() % 4)));
        }
        listEnds(ends);
        const bool skip = random() % 2 == 0;
        controller().m_skipEndNodes = skip;
        for (int v = 0; v <= 10; ++v) {
            SCOPED_TRACE("round " + std::to_string(round) + " vertex " + std::to_string(v));
            const auto expected = plainWalk(record, record.vertices[std::size_t(v)], skip);
            const auto found = sizeAt(v);
            EXPECT_EQ(found.first, expected.first);
            EXPECT_DOUBLE_EQ(found.second, expected.second);
        }
    }
}

TEST(OverlayOutsideDiameter, NominalSizesOfSteelTubes)
{
    struct Case {
        const wchar_t* text;
        double diameter;
    };
    const Case cases[] = {
        {L"DN100", 114.3},   {L"dn100", 114.3}, {L"100", 114.3}, {L"Dn100", 114.3},   {L"10", 17.2},
        {L"DN10", 17.2},     {L"600", 610},     {L"DN250", 273}, {L"OD114,3", 114.3}, {L"od60.3", 60.3},
        {L"OD88,9\"", 88.9}, {L"4\"", 0},       {L"1/2", 0},     {L"DN 100", 0},      {L"DN", 0},
        {L"OD", 0},          {L"", 0},          {L"110", 0},     {L"DN1000", 0},      {L"100x50", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cadtest::narrow(std::wstring(c.text)));
        EXPECT_DOUBLE_EQ(owu_MLController::outsideDiameter(vc_String(c.text)), c.diameter);
    }
}

}  // namespace selection_test
}  // namespace overlaytest
