// Line records: the vertices and segments of a centre line with their stations and angles, the line's
// configuration, catalogue and size, the settings of its major object, the checks of the input line and the
// lists the records live in.

#include "overlay_records_support.h"

#include "zel_Line.h"

#include <cmath>
#include <cstdlib>
#include <new>

// Lets a test make the controller's nothrow allocations fail (the record of a line is allocated so).
namespace overlaytest {
namespace line_records_test {
int g_failNothrowAllocations = 0;
}  // namespace line_records_test
}  // namespace overlaytest

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (overlaytest::line_records_test::g_failNothrowAllocations > 0) {
        --overlaytest::line_records_test::g_failNothrowAllocations;
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace overlaytest {
namespace line_records_test {

class LineRecords : public LineRecordTest {};

struct CourseCase {
    const char* name;
    std::vector<zel_Point> points;
    std::vector<double> stations;
    std::vector<double> angles;
};

TEST_F(LineRecords, StationsAndAnglesFollowTheCourse)
{
    const double pi = M_PI;
    const std::vector<CourseCase> cases = {
        {"one straight segment", {{0, 0, 0}, {4, 0, 0}}, {0, 4}, {0, 0}},
        {"right angle", {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, {0, 3, 7}, {0, pi / 2, 0}},
        {"collinear", {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}}, {0, 2, 5}, {0, pi, 0}},
        {"turn of 45 degrees then back",
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}},
         {0, 1, 1 + std::sqrt(2.0), 2 + std::sqrt(2.0)},
         {0, 3 * pi / 4, 3 * pi / 4, 0}},
    };
    for (const CourseCase& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* object = nullptr;
        zel_XConnection* line = centreLine(c.points, "ZEL-3DCL", "100", &object);
        sMLData* record = controller().createData(line);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->line, line);
        EXPECT_EQ(record->lineObject, object);
        EXPECT_EQ(record->config, config);
        EXPECT_EQ(records_support::str(record->catalog), cadtest::narrow(zel_UcString(kCatalog)));
        EXPECT_EQ(records_support::str(record->dn), "100");
        EXPECT_EQ(record->segmentCount, int(c.points.size()) - 1);
        EXPECT_EQ(record->vertexCount, int(c.points.size()));
        ASSERT_EQ(record->vertices.size(), c.points.size());
        EXPECT_NEAR(record->length, c.stations.back(), 1e-12);
        EXPECT_DOUBLE_EQ(record->rangeStart, 0);
        EXPECT_NEAR(record->rangeEnd, c.stations.back(), 1e-12);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_TRUE(record->vertices[i].point == c.points[i]) << "vertex " << i;
            EXPECT_NEAR(record->vertices[i].station, c.stations[i], 1e-12) << "vertex " << i;
            // The cosine is clamped short of -1, so a straight run gives pi less about 1.5e-5.
            EXPECT_NEAR(record->vertices[i].angle, c.angles[i], 2e-5) << "vertex " << i;
            EXPECT_EQ(record->vertices[i].firstPlaced, nullptr);
        }
        EXPECT_EQ(g_mlLineData.indexOf(record), -1) << "createData lists nothing";
        controller().deleteData(record);
        EXPECT_EQ(record, nullptr);
    }
    EXPECT_TRUE(errorsShown().empty());
}

TEST_F(LineRecords, VertexAngleOnlyForInnerVerticesOfValidRecords)
{
    zel_XConnection* line = centreLine({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    sMLData* record = controller().createData(line);
    ASSERT_NE(record, nullptr);
    record->vertices[0].angle = 1;
    EXPECT_FALSE(controller().computeVertexAngle(record, 0));
    EXPECT_DOUBLE_EQ(record->vertices[0].angle, 0);
    EXPECT_FALSE(controller().computeVertexAngle(record, 2));
    EXPECT_FALSE(controller().computeVertexAngle(record, 3));
    EXPECT_FALSE(controller().computeVertexAngle(record, -1));
    EXPECT_TRUE(controller().computeVertexAngle(record, 1));
    sMLConfigData* kept = record->config;
    record->config = nullptr;
    EXPECT_FALSE(controller().isValidData(record));
    EXPECT_FALSE(controller().computeVertexAngle(record, 1));
    record->config = kept;
    EXPECT_TRUE(controller().isValidData(record));
    EXPECT_FALSE(controller().isValidData(nullptr));
    EXPECT_TRUE(owu_MLController::isSegmentIndex(record, 1));
    EXPECT_FALSE(owu_MLController::isSegmentIndex(record, 2));
    EXPECT_TRUE(owu_MLController::isVertexIndex(record, 2));
    EXPECT_FALSE(owu_MLController::isVertexIndex(record, 3));
    EXPECT_FALSE(owu_MLController::isVertexIndex(nullptr, 0));
    controller().deleteData(record);
}

struct SettingCase {
    const char* value;
    double minCutAngle;
    double tolerance;
};

// The two cut-angle settings of the major object, each within [-1e-8, bound): the bounds are 0.60000001 and
// 0.10000001; an empty value reads as 0; a value outside keeps the default.
TEST_F(LineRecords, CutAngleSettingsOfTheMajorObjectWithinTheirBounds)
{
    const std::vector<SettingCase> cases = {
        {"0.6", 0.6, 0.05},      {"0.61", 0.3, 0.05}, {"-0.5", 0.3, 0.05},  {"", 0.0, 0.0},
        {"0.2", 0.2, 0.05},      {"0.1", 0.1, 0.1},   {"0.05", 0.05, 0.05}, {"0.10000002", 0.10000002, 0.05},
        {"-1e-9", -1e-9, -1e-9},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.value + "'");
        zel_WorldObject* major = pipeline();
        setText(major, "MLC_MIN_CUT_ANGLE", c.value);
        setText(major, "MLC_CUT_ANGLE_TOLERANCE", c.value);
        zel_XConnection* line = centreLine({{0, 0, 0}, {5, 0, 0}}, "ZEL-3DCL", "100", nullptr, major);
        sMLData* record = controller().createData(line);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->majorObject, major);
        EXPECT_DOUBLE_EQ(record->minCutAngle, c.minCutAngle);
        EXPECT_DOUBLE_EQ(record->cutAngleTolerance, c.tolerance);
        controller().deleteData(record);
    }
}

// A line without a major object of the configured type has the default settings and no fixed lengths: the
// lengths of the major object met before are not its own. The next line under that major object reads them
// again.
TEST_F(LineRecords, WithoutMajorObjectTheDefaultsHoldAndNoFixedLengths)
{
    zel_WorldObject* major = pipeline();
    setText(major, "MLC_MIN_CUT_ANGLE", "0.2");
    setText(major, "MLC_FIXED_LENGTHS", "mm;6000");
    sMLData* first = controller().createData(centreLine({{0, 0, 0}, {5, 0, 0}}, "ZEL-3DCL", "100", nullptr, major));
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->minCutAngle, 0.2);

    // A pipe line under another kind of major object only.
    zel_WorldObject* other = world("ZEL-AREA");
    setText(other, "MLC_MIN_CUT_ANGLE", "0.1");
    sMLData* loose = controller().createData(centreLine({{0, 5, 0}, {5, 5, 0}}, "ZEL-3DCL", "100", nullptr, other));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->majorObject, nullptr);
    EXPECT_DOUBLE_EQ(loose->minCutAngle, 0.3);
    EXPECT_DOUBLE_EQ(loose->cutAngleTolerance, 0.05);
    EXPECT_EQ(controller().m_fixedLengthsOwner, nullptr);
    EXPECT_EQ(controller().m_fixedLengths.count(), 0u);
    EXPECT_TRUE(controller().m_fixedLengthsInMm);

    sMLData* again = controller().createData(centreLine({{0, 9, 0}, {5, 9, 0}}, "ZEL-3DCL", "100", nullptr, major));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(controller().m_fixedLengthsOwner, major);
    ASSERT_EQ(controller().m_fixedLengths.count(), 1u);
    EXPECT_EQ(records_support::str(*controller().m_fixedLengths.at(0)), "6000");
    controller().deleteData(first);
    controller().deleteData(loose);
    controller().deleteData(again);
}

// Fixed lengths: the first word gives the unit ("mm" exactly, anything else inches), the others the lengths;
// they are read again only when the major object changes.
TEST_F(LineRecords, FixedLengthsFollowTheMajorObject)
{
    owu_MLController& c = controller();
    zel_WorldObject* metric = pipeline();
    setText(metric, "MLC_FIXED_LENGTHS", "mm;1000;2000");
    sMLData* a = c.createData(centreLine({{0, 0, 0}, {5, 0, 0}}, "ZEL-3DCL", "100", nullptr, metric));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(c.m_fixedLengthsInMm);
    ASSERT_EQ(c.m_fixedLengths.count(), 2u);
    EXPECT_EQ(records_support::str(*c.m_fixedLengths.at(0)), "1000");
    EXPECT_EQ(records_support::str(*c.m_fixedLengths.at(1)), "2000");

    // Under the same major object the setting is not read again.
    setText(metric, "MLC_FIXED_LENGTHS", "inch;7");
    sMLData* b = c.createData(centreLine({{0, 2, 0}, {5, 2, 0}}, "ZEL-3DCL", "100", nullptr, metric));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(c.m_fixedLengthsInMm);
    EXPECT_EQ(c.m_fixedLengths.count(), 2u);

    zel_WorldObject* imperial = pipeline();
    setText(imperial, "MLC_FIXED_LENGTHS", "inch;12");
    sMLData* d = c.createData(centreLine({{0, 4, 0}, {5, 4, 0}}, "ZEL-3DCL", "100", nullptr, imperial));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(c.m_fixedLengthsOwner, imperial);
    EXPECT_FALSE(c.m_fixedLengthsInMm);
    ASSERT_EQ(c.m_fixedLengths.count(), 1u);
    EXPECT_EQ(records_support::str(*c.m_fixedLengths.at(0)), "12");

    // A major object without the setting empties the lengths, in millimetres.
    zel_WorldObject* plain = pipeline();
    sMLData* e = c.createData(centreLine({{0, 6, 0}, {5, 6, 0}}, "ZEL-3DCL", "100", nullptr, plain));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(c.m_fixedLengthsInMm);
    EXPECT_EQ(c.m_fixedLengths.count(), 0u);
    for (sMLData* r : {a, b, d, e})
        c.deleteData(r);
}

TEST_F(LineRecords, ConfigurationByTypeAndDuctShape)
{
    sMLConfigData* rectangular = records_support::addConfig(L"QBR-3DDL", L"QBR-DUCT", false);
    sMLConfigData* round = records_support::addConfig(L"QBR-3DDL", L"QBR-DUCT", true);
    owu_MLController& c = controller();
    EXPECT_EQ(c.findConfig(zel_String("QBR-3DDL"), vc_String(L"0")), round);
    EXPECT_EQ(c.findConfig(zel_String("QBR-3DDL"), vc_String(L"1")), rectangular);
    EXPECT_EQ(c.findConfig(zel_String("QBR-3DDL"), vc_String(L"2")), nullptr);
    EXPECT_EQ(c.findConfig(zel_String("QBR-3DDL"), vc_String(L"")), nullptr);
    EXPECT_EQ(c.findConfig(zel_String("ZEL-3DCL"), vc_String(L"7")), config);
    EXPECT_EQ(c.findConfig(zel_String("QBR-3DTL"), vc_String(L"")), nullptr);
    EXPECT_EQ(c.findConfigByType(zel_String("ZEL-3DCL")), config);
    EXPECT_EQ(c.findConfigByType(zel_String("QBR-3DDL")), nullptr);

    for (const auto& [shape, expected] : {std::pair{"0", round}, std::pair{"1", rectangular}}) {
        zel_WorldObject* duct = world("QBR-3DDL");
        setText(duct, "DUCT_SHAPE", shape);
        sMLData* record = c.createData(centreLine({{0, 0, 0}, {5, 0, 0}}, "QBR-3DDL", "400x200", &duct));
        ASSERT_NE(record, nullptr) << "shape " << shape;
        EXPECT_EQ(record->config, expected) << "shape " << shape;
        c.deleteData(record);
    }
}

TEST_F(LineRecords, InputChecksShowTheirErrorAndBuildNothing)
{
    owu_MLController& c = controller();
    // Not a line graphic.
    EXPECT_EQ(c.createData(symbol("ZEL-PUMP")), nullptr);
    EXPECT_EQ(c.createData(nullptr), nullptr);
    // A line of a type no configuration serves.
    EXPECT_EQ(c.createData(centreLine({{0, 0, 0}, {5, 0, 0}}, "ZEL-CABL")), nullptr);
    EXPECT_EQ(c.m_errorCount, 3);
    EXPECT_EQ(errorsShown(), std::vector<std::string>(3, errorCall(L"E2000_INVALID_GRAPHIC")));

    // No drawing open.
    zel_XConnection* good = centreLine({{0, 0, 0}, {5, 0, 0}});
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_EQ(c.createData(good), nullptr);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    EXPECT_EQ(errorsShown().back(), errorCall(L"E2000_INVALID_GRAPHIC"));

    // A polyline without segments.
    zel_XConnection* empty = centreLine({{0, 0, 0}, {5, 0, 0}});
    empty->setPolyline(zel_PolyLine());
    EXPECT_EQ(c.createData(empty), nullptr);
    EXPECT_EQ(errorsShown().back(), errorCall(L"E2001_INVALID_POLYLINE"));

    // No catalogue on the line object.
    zel_WorldObject* object = nullptr;
    zel_XConnection* uncatalogued = centreLine({{0, 0, 0}, {5, 0, 0}}, "ZEL-3DCL", "100", &object);
    setText(object, "CATALOG", "");
    EXPECT_EQ(c.createData(uncatalogued), nullptr);
    EXPECT_EQ(errorsShown().back(), errorCall(L"E2003_NO_CATALOG"));

    // The record cannot be allocated.
    g_failNothrowAllocations = 1;
    EXPECT_EQ(c.createData(good), nullptr);
    g_failNothrowAllocations = 0;
    EXPECT_EQ(errorsShown().back(), errorCall(L"E2004_OUT_OF_MEMORY"));

    EXPECT_EQ(c.m_errorCount, 7);
    EXPECT_EQ(g_mlLineData.count(), 0u);
}

TEST_F(LineRecords, ListsOfRecordsAndConfigurations)
{
    owu_MLController& c = controller();
    zel_XConnection* first = centreLine({{0, 0, 0}, {5, 0, 0}});
    zel_XConnection* second = centreLine({{0, 3, 0}, {5, 3, 0}});
    sMLData* a = c.createData(first);
    sMLData* b = c.createData(second);
    ASSERT_TRUE(a && b);
    g_mlLineData.append(a);
    g_mlLineData.append(b);
    g_mlLineData.append(a);
    EXPECT_EQ(c.findData(first), a);
    EXPECT_EQ(c.findData(second), b);
    EXPECT_EQ(c.findData(nullptr), nullptr);

    // Every listing of a record goes with it.
    c.deleteData(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(g_mlLineData.count(), 1u);
    EXPECT_EQ(c.findData(first), nullptr);
    sMLData* none = nullptr;
    c.deleteData(none);

    // A configuration removed under a listed record leaves the record invalid.
    c.removeConfig(config);
    config = nullptr;
    EXPECT_EQ(g_mlConfigs.count(), 0u);
    EXPECT_EQ(b->config, nullptr);
    EXPECT_FALSE(c.isValidData(b));
    c.removeConfig(nullptr);
}

TEST_F(LineRecords, ArcKindFollowsTheLineType)
{
    owu_MLController& c = controller();
    const std::vector<std::pair<const char*, int>> cases = {
        {"QBR-3DDL", ML_DUCTARC}, {"ZEL-3DCL", ML_ARC},
        {"QBR-3DTL", ML_DUCTARC}, {"ZEL-CABL", ML_DUCTARC},  // unchanged
        {"QBR-3DCL", ML_ARC},     {"ZEL-CABL", ML_ARC},      // unchanged
    };
    for (const auto& [type, kind] : cases) {
        c.setArcKindForLine(centreLine({{0, 0, 0}, {5, 0, 0}}, type));
        EXPECT_EQ(c.m_arcKind, kind) << type;
    }
}

}  // namespace line_records_test
}  // namespace overlaytest
