// Bolt lengths: the rounding tables, built in and read from their files, and the sizing of bolt sets.

#include "bolt_test_world.h"

#include <cmath>

namespace pipingtest {
namespace {

constexpr double kInch = 0.0254;

struct Sized {
    double calculated;
    double length;
    int quantity;
    int nuts;
    int washers;
    int insulation;
};

class ScrewLengthTest : public BoltTest {
protected:
    static void expectSized(zel_PropertyObject* b, const Sized& s, const char* what)
    {
        EXPECT_NEAR(number(b, "SCREW_LENGTH_CALC"), s.calculated, 1e-12) << what;
        EXPECT_NEAR(number(b, "SCREW_LENGTH"), s.length, 1e-12) << what;
        EXPECT_EQ(valueOf(b, "QUANTITY"), std::to_string(s.quantity)) << what;
        EXPECT_EQ(valueOf(b, "QUANTITY_NUT"), std::to_string(s.nuts)) << what;
        EXPECT_EQ(valueOf(b, "QUANTITY_WASHER"), std::to_string(s.washers)) << what;
        EXPECT_EQ(valueOf(b, "INSU_QUANTITY"), std::to_string(s.insulation)) << what;
    }
};

struct RoundingCase {
    double length;
    double up;
    double down;
};

void expectRounding(owu_ConnectionManager& m, bool metric, const std::vector<RoundingCase>& cases)
{
    for (const RoundingCase& c : cases) {
        EXPECT_NEAR(m.roundUpScrewLength(c.length, metric), c.up, 1e-12) << "up " << c.length;
        EXPECT_NEAR(m.roundDownScrewLength(c.length, metric), c.down, 1e-12) << "down " << c.length;
    }
}

TEST_F(ScrewLengthTest, BuiltInMetricRowsRoundToTheirSteps)
{
    ASSERT_EQ(manager().metricTable().count(), 3u);
    expectRounding(manager(), true,
                   {
                       {0.0731, 0.075, 0.07},
                       {0.098, 0.1, 0.095},
                       {0.301, 0.32, 0.30},  // the second row's bound 0.3 is not above it
                       {0.1, 0.1, 0.1},      // second row, a multiple of 10 mm
                       {0.05, 0.05, 0.05},
                       {0.2, 0.2, 0.2},
                       {0.36, 0.36, 0.36},
                       {0.215, 0.22, 0.21},
                   });
}

TEST_F(ScrewLengthTest, BuiltInImperialRowsRoundInInches)
{
    ASSERT_EQ(manager().imperialTable().count(), 3u);
    EXPECT_DOUBLE_EQ(manager().imperialTable().at(0)->to, 4 * kInch);
    EXPECT_DOUBLE_EQ(manager().imperialTable().at(2)->to, std::numeric_limits<double>::max());
    expectRounding(manager(), false,
                   {
                       {3.0 * kInch, 3.0 * kInch, 3.0 * kInch},
                       {3.1 * kInch, 3.2 * kInch, 3.0 * kInch},
                       {5.0 * kInch, 5.2 * kInch, 4.8 * kInch},
                       {13.0 * kInch, 13.6 * kInch, 12.8 * kInch},
                   });
}

TEST_F(ScrewLengthTest, TableFilesReplaceTheBuiltInRows)
{
    tableFile("ScrewLenRoundUpTableMetric.csv", "from;to;step\r\n0;50;1\r\n50;1000;25\r\n");
    tableFile("ScrewLenRoundUpTableImp.csv", "from;to;step\n0;10;0.5\n");
    manager().loadScrewLengthTables();
    ASSERT_EQ(manager().metricTable().count(), 2u);
    ASSERT_EQ(manager().imperialTable().count(), 1u);
    EXPECT_DOUBLE_EQ(manager().metricTable().at(1)->from, 0.05);
    expectRounding(manager(), true, {{0.0731, 0.075, 0.05}, {0.0301, 0.031, 0.030}, {0.301, 0.325, 0.300}});
    expectRounding(manager(), false, {{0.0731, 3.0 * kInch, 2.5 * kInch}});
    // Loading again replaces the rows instead of adding to them.
    manager().loadScrewLengthTables();
    EXPECT_EQ(manager().metricTable().count(), 2u);
}

TEST_F(ScrewLengthTest, OneFileMissingKeepsThatTableBuiltIn)
{
    tableFile("ScrewLenRoundUpTableImp.csv", "from;to;step\n0;10;0.5\n");
    manager().loadScrewLengthTables();
    EXPECT_EQ(manager().metricTable().count(), 3u);
    EXPECT_EQ(manager().imperialTable().count(), 1u);
    expectRounding(manager(), true, {{0.0731, 0.075, 0.07}});
}

TEST_F(ScrewLengthTest, FileLinesAreReadAsTheyStand)
{
    // The first line is a header whatever it holds; a line of one word is skipped; a line of two words has
    // no step; further words are ignored; rows keep the file's order, so the first fitting one wins.
    tableFile("ScrewLenRoundUpTableMetric.csv", "0;60;1\n"
                                                "junk\n"
                                                "60;80\n"
                                                "0;200;10;99\n"
                                                "0;1000;5\n");
    manager().loadScrewLengthTables();
    const auto& table = manager().metricTable();
    ASSERT_EQ(table.count(), 3u);
    EXPECT_DOUBLE_EQ(table.at(0)->step, 0);
    EXPECT_DOUBLE_EQ(table.at(1)->step, 0.01);
    EXPECT_EQ(manager().findScrewLengthStep(0.05, true), 0.0) << "the header row is lost, the two-word row wins";
    expectRounding(manager(), true, {{0.0731, 0.0731, 0.0731}, {0.0831, 0.09, 0.08}, {0.2501, 0.255, 0.25}});
    EXPECT_EQ(manager().findScrewLengthStep(2.0, true), 0.0) << "beyond the last row";
    expectRounding(manager(), true, {{2.0001, 2.0001, 2.0001}});
}

TEST_F(ScrewLengthTest, AnUnreadableFileLeavesTheTableEmpty)
{
    // There, but no file that can be read: no rows, so nothing is rounded.
    ::mkdir(dir.file("cfg/ScrewLenRoundUpTableMetric.csv").c_str(), 0755);
    manager().loadScrewLengthTables();
    EXPECT_EQ(manager().metricTable().count(), 0u);
    EXPECT_EQ(manager().findScrewLengthStep(0.05, true), 0.0);
    expectRounding(manager(), true, {{0.0731, 0.0731, 0.0731}});
    EXPECT_EQ(manager().imperialTable().count(), 3u);
}

// --- sizing -------------------------------------------------------------------------------------------------

const std::vector<std::pair<const char*, const char*>> kTwoNuts = {{"NUT_PERSCREW", "2"},
                                                                   {"NUT_THICK", "0.016"},
                                                                   {"WASHER_REQ", "YES"},
                                                                   {"WASHER_THICK", "0.003"},
                                                                   {"SCREW_ADDLENGTH", "0.005"}};

TEST_F(ScrewLengthTest, BoltSetsAreSizedByMode)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;
        const char* kind;
        bool blind;
        double clamp;
        Sized expected;
    };
    const std::vector<Case> cases = {
        // 2 nuts + clamp + 2 extra lengths + 2 washers = 0.032 + 0.05 + 0.01 + 0.006
        {"through BOLT", kTwoNuts, "BOLT", false, 0.05, {0.098, 0.1, 4, 8, 8, 0}},
        {"through SCREW: one extra length", kTwoNuts, "SCREW", false, 0.05, {0.093, 0.095, 4, 8, 8, 0}},
        {"through, other kind with 2 nuts: two extra lengths", kTwoNuts, "", false, 0.05, {0.098, 0.1, 4, 8, 8, 0}},
        {"through, other kind with 1 nut: one extra length",
         {{"NUT_PERSCREW", "1"}, {"NUT_THICK", "0.01"}},
         "",
         false,
         0.04,
         {0.055, 0.055, 4, 4, 0, 0}},
        // one nut fewer, one washer, no extra length, rounded down
        {"blind SCREW", kTwoNuts, "SCREW", true, 0.05, {0.069, 0.065, 4, 4, 4, 0}},
        // the extra length stays for a BOLT, so it is rounded up
        {"blind BOLT", kTwoNuts, "BOLT", true, 0.03, {0.054, 0.055, 4, 4, 4, 0}},
        {"washer count decides alone",
         {{"WASHER_PERSCREW", "3"}, {"WASHER_REQ", "YES"}, {"WASHER_THICK", "0.002"}},
         "SCREW",
         false,
         0.05,
         {0.061, 0.065, 4, 0, 12, 0}},
        {"blind: one washer fewer",
         {{"WASHER_PERSCREW", "3"}, {"WASHER_THICK", "0.002"}},
         "SCREW",
         true,
         0.05,
         {0.054, 0.05, 4, 0, 8, 0}},
        {"no washers without a count", {{"WASHER_THICK", "0.002"}}, "SCREW", false, 0.05, {0.055, 0.055, 4, 0, 0, 0}},
        {"empty extra length takes the default",
         {{"SCREW_ADDLENGTH", "999999999"}},
         "SCREW",
         false,
         0.0501,
         {0.0551, 0.06, 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        zel_WorldObject* b = bolt(c.values);
        manager().computeScrewLength(b, 4, nullptr, 0, c.clamp, 0, vc_String(c.kind), c.blind, false);
        expectSized(b, c.expected, c.what);
    }
}

TEST_F(ScrewLengthTest, SecondObjectGetsTheBlindAdjustments)
{
    zel_WorldObject* through = bolt(kTwoNuts);
    zel_WorldObject* tapped = bolt();  // the catalogue values are the first bolt's
    manager().computeScrewLength(through, 6, tapped, 2, 0.05, 0.03, vc_String("BOLT"), false, false);
    expectSized(through, {0.098, 0.1, 6, 12, 12, 0}, "through");
    expectSized(tapped, {0.054, 0.055, 2, 2, 2, 0}, "tapped");
}

TEST_F(ScrewLengthTest, OnlySecondObjectIsSizedBlind)
{
    zel_WorldObject* tapped = bolt(kTwoNuts);
    manager().computeScrewLength(nullptr, 6, tapped, 2, 0.05, 0.05, vc_String("SCREW"), false, false);
    expectSized(tapped, {0.069, 0.065, 2, 2, 2, 0}, "tapped");
    manager().computeScrewLength(nullptr, 6, nullptr, 2, 0.05, 0.05, vc_String("SCREW"), false, false);
}

TEST_F(ScrewLengthTest, SameObjectTwiceIsSizedOnce)
{
    zel_WorldObject* b = bolt(kTwoNuts);
    manager().computeScrewLength(b, 6, b, 2, 0.05, 0.03, vc_String("BOLT"), false, false);
    expectSized(b, {0.098, 0.1, 6, 12, 12, 0}, "through only");
}

TEST_F(ScrewLengthTest, InsulationSetsAddTheirThickness)
{
    host.attach();
    std::vector<std::pair<const char*, const char*>> values = kTwoNuts;
    values.push_back({"INSU_THICKNESS", "0.002"});
    values.push_back({"INSU_PERSCREW", "2"});
    zel_WorldObject* through = bolt(values);
    zel_WorldObject* tapped = bolt();
    manager().computeScrewLength(through, 6, tapped, 2, 0.05, 0.03, vc_String("BOLT"), false, true);
    expectSized(through, {0.102, 0.11, 6, 12, 12, 12}, "through");
    expectSized(tapped, {0.056, 0.06, 2, 2, 2, 2}, "tapped");
    EXPECT_FALSE(hostSaid("showInfo " + connectiontest::language("I2404_INSULATION_MISMATCH")));

    // Without the request the insulation values are not looked at.
    zel_WorldObject* plain = bolt(values);
    manager().computeScrewLength(plain, 6, nullptr, 0, 0.05, 0, vc_String("BOLT"), false, false);
    expectSized(plain, {0.098, 0.1, 6, 12, 12, 0}, "not requested");
}

TEST_F(ScrewLengthTest, InsulationDataOutOfRangeIsReported)
{
    host.attach();
    const std::string mismatch = "showInfo " + connectiontest::language("I2404_INSULATION_MISMATCH");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;
        double calculated;
        int sets;
    };
    const std::vector<Case> cases = {
        {"three sets per bolt", {{"INSU_THICKNESS", "0.002"}, {"INSU_PERSCREW", "3"}}, 0.055, 0},
        {"no thickness", {{"INSU_PERSCREW", "1"}}, 0.055, 4},
        {"thickness 0", {{"INSU_THICKNESS", "0"}, {"INSU_PERSCREW", "1"}}, 0.055, 4},
        {"empty sets", {{"INSU_THICKNESS", "0.002"}, {"INSU_PERSCREW", "999999999"}}, 0.055, 0},
        {"nothing", {}, 0.055, 0},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        zel_WorldObject* b = bolt(c.values);
        manager().computeScrewLength(b, 4, nullptr, 0, 0.05, 0, vc_String("SCREW"), false, true);
        EXPECT_TRUE(hostSaid(mismatch)) << c.what;
        EXPECT_NEAR(number(b, "SCREW_LENGTH_CALC"), c.calculated, 1e-12) << c.what;
        EXPECT_EQ(valueOf(b, "INSU_QUANTITY"), std::to_string(c.sets)) << c.what;
    }
}

TEST_F(ScrewLengthTest, UnitSystemPropertySelectsTheImperialTable)
{
    // Its mere presence counts, whatever it says.
    for (const char* value : {"1", "0", ""}) {
        std::vector<std::pair<const char*, const char*>> values = kTwoNuts;
        values.push_back({"P_unit_system", value});
        zel_WorldObject* b = bolt(values);
        manager().computeScrewLength(b, 4, nullptr, 0, 0.05, 0, vc_String("BOLT"), false, false);
        EXPECT_NEAR(number(b, "SCREW_LENGTH_CALC"), 0.098, 1e-12) << value;
        EXPECT_NEAR(number(b, "SCREW_LENGTH"), 4 * kInch, 1e-12) << value;
    }
}

TEST_F(ScrewLengthTest, PropertiesTheBoltLacksAreNotWritten)
{
    zel_WorldObject* b = world("ZEL-PSCR");
    setText(b, "SCREW_LENGTH", "");
    setText(b, "NUT_PERSCREW", "1");
    manager().computeScrewLength(b, 4, nullptr, 0, 0.05, 0, vc_String("SCREW"), false, false);
    EXPECT_NEAR(number(b, "SCREW_LENGTH"), 0.055, 1e-12);
    for (const char* name : {"SCREW_LENGTH_CALC", "QUANTITY", "QUANTITY_NUT", "QUANTITY_WASHER", "INSU_QUANTITY"})
        EXPECT_FALSE(has(b, name)) << name;
}

TEST_F(ScrewLengthTest, WrittenLengthsReadBackExactly)
{
    zel_WorldObject* b = bolt({{"NUT_PERSCREW", "1"}, {"NUT_THICK", "0.0123456789"}});
    manager().computeScrewLength(b, 1, nullptr, 0, 0.3210987654321, 0, vc_String("SCREW"), false, false);
    EXPECT_EQ(number(b, "SCREW_LENGTH_CALC"), 0.0123456789 + 0.3210987654321 + 0.005);
}

}  // namespace
}  // namespace pipingtest
