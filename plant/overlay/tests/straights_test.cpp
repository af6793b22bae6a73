// The straight pieces of a line: the runs between the placed parts, clipped to the section, the runs
// between bending points, and the filling of the runs, with one stretched piece each or with fixed lengths.

#include "overlay_placing_support.h"

#include <string>

namespace overlaytest {
namespace straights_test {

using namespace placing_support;
using M = SimulatedCadHost::BlockMarker;

std::vector<std::string> texts(const std::vector<zel_Point>& points)
{
    std::vector<std::string> found;
    for (const zel_Point& p : points)
        found.push_back(text(p));
    return found;
}

std::vector<std::string> texts(const std::vector<zel_String>& codes)
{
    std::vector<std::string> found;
    for (const zel_String& c : codes)
        found.push_back(c.asChar());
    return found;
}

class Straights : public OverlayPlacingTest {};

TEST_F(Straights, LineWithoutPartsHasOneRunPerSegment)
{
    std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 4, 0)});
    MLRuns runs;
    ASSERT_TRUE(controller().collectRuns(line.get(), runs));
    EXPECT_EQ(texts(runs.startPoints), (std::vector<std::string>{"(0,0,0)", "(10,0,0)"}));
    EXPECT_EQ(texts(runs.endPoints), (std::vector<std::string>{"(10,0,0)", "(10,4,0)"}));
    EXPECT_EQ(runs.startSizes, (std::vector<vc_String>{L"100", L"100"}));
    EXPECT_EQ(runs.endSizes, (std::vector<vc_String>{L"100", L"100"}));
    EXPECT_EQ(runs.startMarkers, (std::vector<sMLPlacedMarkerData*>{nullptr, nullptr}));
    EXPECT_EQ(runs.endMarkers, (std::vector<sMLPlacedMarkerData*>{nullptr, nullptr}));
    EXPECT_EQ(line->runSegments, (std::vector<int>{0, 1}));
    EXPECT_EQ(texts(line->runTypes), (std::vector<std::string>(4, "ZEL-3DCL")));
    EXPECT_FALSE(controller().collectRuns(nullptr, runs));
}

// A run ends where the line enters a part and starts where it leaves it; each run end records the type
// of the part it meets there.
TEST_F(Straights, PlacedPartsSplitTheRuns)
{
    struct Case {
        const char* name;
        double from, to;  // stations of the part on a line of 10 along x
        std::vector<std::string> starts, ends, types;
    };
    const Case cases[] = {
        {"part in the middle",
         4,
         5,
         {"(0,0,0)", "(5,0,0)"},
         {"(4,0,0)", "(10,0,0)"},
         {"ZEL-3DCL", "ZEL-VALV", "ZEL-VALV", "ZEL-3DCL"}},
        {"part at the line's start", 0, 1, {"(1,0,0)"}, {"(10,0,0)"}, {"ZEL-VALV", "ZEL-3DCL"}},
        {"part at the line's end", 9, 10, {"(0,0,0)"}, {"(9,0,0)"}, {"ZEL-3DCL", "ZEL-VALV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
        sMLPlacedObjectData* part = standOn(line.get(), "ZEL-VALV", 0, c.from, c.to);
        MLRuns runs;
        ASSERT_TRUE(controller().collectRuns(line.get(), runs));
        EXPECT_EQ(texts(runs.startPoints), c.starts);
        EXPECT_EQ(texts(runs.endPoints), c.ends);
        EXPECT_EQ(texts(line->runTypes), c.types);
        EXPECT_EQ(line->runSegments, std::vector<int>(c.starts.size(), 0));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs.startMarkers[i]) {
                EXPECT_EQ(runs.startMarkers[i], &part->endMarker);
            }
            if (runs.endMarkers[i]) {
                EXPECT_EQ(runs.endMarkers[i], &part->startMarker);
            }
        }
    }
}

TEST_F(Straights, RunsAreClippedToTheSection)
{
    std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(10, 0, 0)});
    line->rangeStart = 2;
    line->rangeEnd = 8;
    EXPECT_TRUE(controller().isStartTrimmed(line.get()));
    EXPECT_TRUE(controller().isEndTrimmed(line.get()));
    MLRuns runs;
    ASSERT_TRUE(controller().collectRuns(line.get(), runs));
    EXPECT_EQ(texts(runs.startPoints), std::vector<std::string>{"(2,0,0)"});
    EXPECT_EQ(texts(runs.endPoints), std::vector<std::string>{"(8,0,0)"});

    // Runs wholly before 2 or after 8 go with their segment indexes and type codes.
    line = record({zel_Point(0, 0, 0), zel_Point(1, 0, 0), zel_Point(9, 0, 0), zel_Point(10, 0, 0)});
    line->rangeStart = 2;
    line->rangeEnd = 8;
    ASSERT_TRUE(controller().collectRuns(line.get(), runs));
    EXPECT_EQ(texts(runs.startPoints), std::vector<std::string>{"(2,0,0)"});
    EXPECT_EQ(texts(runs.endPoints), std::vector<std::string>{"(8,0,0)"});
    EXPECT_EQ(line->runSegments, std::vector<int>{1});
    EXPECT_EQ(line->runTypes.size(), 2u);

    // The whole line is no section to clip; unequal lists are refused.
    line->rangeStart = 0;
    line->rangeEnd = line->length;
    EXPECT_FALSE(controller().isStartTrimmed(line.get()));
    EXPECT_FALSE(controller().isEndTrimmed(line.get()));
    ASSERT_TRUE(controller().collectRuns(line.get(), runs));
    EXPECT_EQ(runs.size(), 3u);
    line->rangeStart = 2;
    runs.endPoints.pop_back();
    EXPECT_FALSE(controller().clipRuns(line.get(), runs));
}

// The run between two bending points records their type at both ends and lies in the bending range, so
// it is passed over; the runs before and after meet a bending point at one end only.
TEST_F(Straights, RunBetweenTwoBendingPointsIsInTheBendingRange)
{
    std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, nullptr, pipeline());
    standOn(line.get(), "QBR-BNDP", 0, 2, 2.5);
    standOn(line.get(), "QBR-BNDP", 0, 6, 6.5);
    MLRuns runs;
    ASSERT_TRUE(controller().collectRuns(line.get(), runs));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(texts(line->runTypes),
              (std::vector<std::string>{"ZEL-3DCL", "QBR-BNDP", "QBR-BNDP", "QBR-BNDP", "QBR-BNDP", "ZEL-3DCL"}));
    std::vector<int> starts, ends;
    ASSERT_TRUE(controller().bendingRanges(line.get(), starts, ends));
    EXPECT_FALSE(controller().isInBendingRange(line.get(), 0, starts, ends));
    EXPECT_TRUE(controller().isInBendingRange(line.get(), 1, starts, ends));
    EXPECT_FALSE(controller().isInBendingRange(line.get(), 2, starts, ends));
    EXPECT_FALSE(controller().isInBendingRange(line.get(), 3, starts, ends));
}

// --- filling the runs (line records built from the drawing) -----------------------------------------------

class Filling : public OverlayPlacingTest {
protected:
    void SetUp() override
    {
        OverlayPlacingTest::SetUp();
        definePipingParts();
        fillPipeCatalogue();
        // The pipe lines' configuration, as the loaded files give it.
        auto* loaded = new sMLConfigData();
        fillPipeConfig(*loaded);
        g_mlConfigs.append(loaded);
        controller().m_configLoaded = true;
        g_mlGeneratedKey = zel_UcString(L"I2052_PIPE_GENERATED");
        g_mlNotGeneratedKey = zel_UcString(L"W2011_PIPE_NOT_GENERATED");
    }
    // The line's record as the overlay builds it: from the line graphic, with the parts standing on it.
    sMLData* recordOf(zel_XConnection* l)
    {
        sMLData* r = controller().createData(l);
        EXPECT_NE(r, nullptr);
        if (r)
            controller().buildPlacedObjects(r);
        return r;
    }
    void release(sMLData*& r) { controller().deleteData(r); }
    // The pieces standing in the drawing (not deleted), in the drawing's order.
    std::vector<zel_XCadObject*> pieces()
    {
        vc_Collection<zel_XCadObject> all;
        drawing->getXCadObjects(all);
        std::vector<zel_XCadObject*> found;
        for (uint32_t i = 0; i < all.count(); ++i) {
            auto* g = dynamic_cast<zel_XObjectGraphic*>(all.at(i));
            if (!g || !isValid(g) || g->isDeleted())
                continue;
            zel_PropertyObject* object = g->getGraphicObject();
            if (isValid(object) && !object->isDeleted() && typeIs(object, pipeType.c_str()))
                found.push_back(g);
        }
        return found;
    }
    std::string shown(const char* kind, const zel_UcString& key)
    {
        return std::string(kind) + " " + cadtest::narrow(owu_MLController::text(key));
    }
    // A pipe of 6 drawing units whose object has the property ADD_LENGTH when asked, and its catalogue
    // entries of the fixed lengths 6000 and 12000.
    // The type (one of its own per case) becomes the straight type of the pipe lines.
    void defineFixedPipe(const std::string& type, bool addLength)
    {
        pipeType = type;
        const std::wstring wide(type.begin(), type.end());
        zel_WorldObject* definition =
            defineCatalogPart(type.c_str(), wide + L"-6", {M{{0, 0, 0}, {1, 0, 0}}, M{{6, 0, 0}, {-1, 0, 0}}},
                              {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        if (addLength)
            setText(definition, "ADD_LENGTH", "0");
        for (const wchar_t* length : {L"6000", L"12000"})
            addEntry(wide.c_str(), {{L"NAME", wide + L"-100-" + length}, {L"DN", L"100"}, {L"LENGTH", length}});
        config.elementType[ML_CONNECTION] = vc_String(wide);
        if (g_mlConfigs.count() > 0)
            g_mlConfigs.at(0)->elementType[ML_CONNECTION] = vc_String(wide);
    }
    std::string pipeType = "ZEL-PIPE";
    void setFixedLengths(zel_PropertyObject* owner, const std::vector<const wchar_t*>& lengths)
    {
        controller().m_fixedLengthsOwner = owner;
        controller().m_fixedLengthsInMm = true;
        controller().m_fixedLengths.clearAndDestroy();
        for (const wchar_t* l : lengths)
            controller().m_fixedLengths.append(new vc_String(l));
    }
};

TEST_F(Filling, LineWithoutPartsGetsOnePiecePerSegment)
{
    zel_XConnection* l = centreLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 4, 0)});
    sMLData* line = recordOf(l);
    ASSERT_NE(line, nullptr);
    host.clearCalls();

    EXPECT_TRUE(controller().generateStraights(line));

    EXPECT_EQ(pieces().size(), 2u);
    // Each stretched from its segment's start (a block takes no end points: it is turned so that its first
    // marker faces back along the run).
    const std::vector<std::string> moves = callsStartingWith("transformEntity");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NE(moves[0].find(" (0,0,0) (-10,0,0) "), std::string::npos) << moves[0];
    EXPECT_NE(moves[1].find(" (10,0,0) (0,-4,0) "), std::string::npos) << moves[1];
    EXPECT_EQ(callsStartingWith("showInfo"), std::vector<std::string>(2, shown("showInfo", g_mlGeneratedKey)));
    EXPECT_TRUE(callsStartingWith("showWarning").empty());
    release(line);
}

TEST_F(Filling, RunsBetweenBendingPointsOfAPipelineGetNoPiece)
{
    zel_WorldObject* major = pipeline();
    zel_XConnection* l = centreLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, "ZEL-3DCL", "100", nullptr, major);
    inlinePart("QBR-BNDP", zel_Point(2, 0, 0), zel_Vector(1, 0, 0), 0.5);
    inlinePart("QBR-BNDP", zel_Point(6, 0, 0), zel_Vector(1, 0, 0), 0.5);
    sMLData* line = recordOf(l);
    ASSERT_NE(line, nullptr);
    host.clearCalls();

    EXPECT_TRUE(controller().generateStraights(line));

    EXPECT_EQ(pieces().size(), 2u) << "before the first and after the second bending point only";
    release(line);
}

// Fixed lengths 6000 and 12000 mm on a run of 10 drawing units (10000 mm): one piece of 6000 (the longest
// that fits, whatever the order of the list) is selected with the criterion LENGTH; a run of 5 units gets
// none, without a message.
TEST_F(Filling, FixedLengthsTakeTheLongestThatFits)
{
    struct Case {
        const char* name;
        bool addLength;
        std::vector<const wchar_t*> lengths;
        double runLength;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"with ADD_LENGTH", true, {L"6000", L"12000"}, 10, 1},
        {"without ADD_LENGTH the rest stays free", false, {L"6000", L"12000"}, 10, 1},
        {"the longest first", false, {L"12000", L"6000"}, 10, 1},
        {"a run shorter than every length", false, {L"6000", L"12000"}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defineFixedPipe("ZEL-PIP" + std::to_string(&c - cases + 1), c.addLength);
        zel_WorldObject* major = pipeline();
        // Each case on a line of its own, away from the others.
        const double y = 10.0 * double(&c - cases);
        zel_XConnection* l =
            centreLine({zel_Point(0, y, 0), zel_Point(c.runLength, y, 0)}, "ZEL-3DCL", "100", nullptr, major);
        setFixedLengths(major, c.lengths);
        sMLData* line = recordOf(l);
        ASSERT_NE(line, nullptr);
        host.clearCalls();
        recorder.asked.clear();

        EXPECT_TRUE(controller().generateStraights(line));

        const std::vector<zel_XCadObject*> made = pieces();
        ASSERT_EQ(made.size(), c.pieces);
        EXPECT_EQ(recorder.count("select " + pipeType), int(c.pieces));
        if (c.pieces > 0) {
            EXPECT_NE(recorder.asked[0].find("LENGTH"), std::string::npos) << recorder.asked[0];
            EXPECT_NE(recorder.asked[0].find("6000"), std::string::npos) << recorder.asked[0];
            zel_PropertyObject* object = made[0]->getGraphicObject();
            // The part was lengthened by the rest through ADD_LENGTH; the simulated host's block does not grow
            // with it, so its far end stays where it was and the lengthening is taken back ("0.0").
            EXPECT_EQ(valueOf(object, "ADD_LENGTH"), c.addLength ? "0.0" : "");
            EXPECT_EQ(callsStartingWith("transformEntity").size(), 1u);
        }
        EXPECT_TRUE(callsStartingWith("showWarning").empty()) << "no message for what stays free";
        EXPECT_EQ(controller().m_nextFixedLength.length(), 0);
        release(line);
        resetController();
        auto* loaded = new sMLConfigData();
        fillPipeConfig(*loaded);
        g_mlConfigs.append(loaded);
        controller().m_configLoaded = true;
    }
}

// Bending points on a pipeline with fixed lengths: the run between them is passed over and the runs
// beside it are shorter than every fixed length. Each repetition then finds the current run where the last
// one left it and places nothing; without a progress guard the repetition would never end.
TEST_F(Filling, RepetitionThatMakesNoProgressEnds)
{
    zel_WorldObject* major = pipeline();
    zel_XConnection* l = centreLine({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, "ZEL-3DCL", "100", nullptr, major);
    inlinePart("QBR-BNDP", zel_Point(1, 0, 0), zel_Vector(1, 0, 0), 0.1);
    inlinePart("QBR-BNDP", zel_Point(8, 0, 0), zel_Vector(1, 0, 0), 0.1);
    setFixedLengths(major, {L"6000"});
    sMLData* line = recordOf(l);
    ASSERT_NE(line, nullptr);

    EXPECT_TRUE(controller().generateStraights(line));

    EXPECT_TRUE(pieces().empty());
    EXPECT_EQ(recorder.count("select ZEL-PIPE"), 0);
    release(line);
}

// After a fixed-length piece the record is rebuilt from the drawing; when that fails (here the line's
// configuration is gone) the step ends with failure instead of going on with a record it does not have.
TEST_F(Filling, RecordThatCannotBeRebuiltEndsTheStepWithFailure)
{
    defineFixedPipe("ZEL-PIPR", false);
    zel_WorldObject* major = pipeline();
    std::unique_ptr<sMLData> kept = record({zel_Point(0, 0, 0), zel_Point(10, 0, 0)}, nullptr, major);
    setFixedLengths(major, {L"6000"});
    g_mlConfigs.clearAndDestroy();
    sMLData* line = kept.get();

    EXPECT_FALSE(controller().generateStraights(line));

    EXPECT_EQ(pieces().size(), 1u);
    EXPECT_EQ(line, kept.get()) << "the caller keeps its record";
}

TEST_F(Filling, InvalidRecordIsRefused)
{
    sMLData* none = nullptr;
    EXPECT_FALSE(controller().generateStraights(none));
}

}  // namespace straights_test
}  // namespace overlaytest
