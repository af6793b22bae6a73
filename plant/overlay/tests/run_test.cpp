// The overlay run: nominal sizes, the message keys of the run kinds, the order of the lines with their
// messages and progress, failing lines and the report at the end, and the moved line.

#include "overlay_controller_support.h"

#include "ow_GlobalContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace overlaytest {
namespace run_test {

using connectiontest::language;
using controller_support::messages;

// Conduits, trenches and round ducts besides the pipe lines, so that each line of a run says its kind.
const char* const kOtherKinds = "DEFINITION=QBR-3DCL\n"
                                "DEFINITION=QBR-3DTL\n"
                                "DEFINITION=QBR-3DDL\n"
                                "OVERLAY_TYPE=ROUND\n";

class RunTest : public OverlayTest {
protected:
    std::vector<std::string> eventsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& e : host.events())
            if (e.rfind(prefix, 0) == 0)
                found.push_back(e);
        return found;
    }
    int reportsOf(const char* key) const
    {
        const std::string text = language(key);
        return int(std::count(overlayReports.warnings.begin(), overlayReports.warnings.end(), text));
    }
};

TEST(OverlayNominalSize, TheNumberOfASizeTextInMillimetres)
{
    struct Case {
        const wchar_t* text;
        double expected;
    };
    const Case cases[] = {
        {L"DN150", 150}, {L"dn80", 80}, {L"Od88.9", 88.9}, {L"DN", 0},       {L"6\"", 152.4},
        {L"2'", 50.8},   {L"", 0},      {L"100", 100},     {L"DN1\"", 25.4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(owu_MLController::parseNominalSize(vc_String(c.text)), c.expected, 1e-9)
            << cadtest::narrow(zel_UcString(c.text));
}

TEST_F(RunTest, TheRunTextsFollowTheKindOfTheLine)
{
    writePipeConfig(kOtherKinds);
    struct Case {
        const char* type;
        std::vector<const char*> keys;
    };
    const std::vector<Case> cases = {
        {"QBR-3DDL",
         {"DUCT_START_OVERLAY", "DUCT_END_OVERLAY", "DUCT_OVERLAY_FAILED", "I2050_DUCT_GENERATED",
          "W2011_DUCT_NOT_GENERATED", "INFO_MLC_ERROR_FOR_DUCT", "INFO_MLC_ERROR_INFO_FOR_DUCT"}},
        {"ZEL-3DCL",
         {"I2001_START_OVERLAY", "I2005_END_OVERLAY", "E2020_OVERLAY_FAILED", "I2050_PIPE_GENERATED",
          "W2011_PIPE_NOT_GENERATED", "INFO_MLC_ERROR", "INFO_MLC_ERROR_INFO"}},
        {"QBR-3DTL",
         {"TRENCH_START_OVERLAY", "TRENCH_END_OVERLAY", "TRENCH_OVERLAY_FAILED", "I2050_TRENCH_GENERATED",
          "W2013_TRENCH_NOT_GENERATED", "INFO_MLC_ERROR_FOR_TRENCH", "INFO_MLC_ERROR_INFO_FOR_TRENCH"}},
        {"QBR-3DCL",
         {"COND_START_OVERLAY", "COND_END_OVERLAY", "COND_OVERLAY_FAILED", "I2051_COND_GENERATED",
          "W2014_COND_NOT_GENERATED", "INFO_MLC_ERROR_FOR_COND", "INFO_MLC_ERROR_INFO_FOR_COND"}},
        // Any other kind keeps the keys of the line before.
        {"ZEL-PVLV",
         {"COND_START_OVERLAY", "COND_END_OVERLAY", "COND_OVERLAY_FAILED", "I2051_COND_GENERATED",
          "W2014_COND_NOT_GENERATED", "INFO_MLC_ERROR_FOR_COND", "INFO_MLC_ERROR_INFO_FOR_COND"}},
    };
    const zel_UcString* keys[] = {&g_mlStartKey,        &g_mlEndKey,   &g_mlFailureKey,  &g_mlGeneratedKey,
                                  &g_mlNotGeneratedKey, &g_mlErrorKey, &g_mlErrorInfoKey};
    double y = 0;
    for (const Case& c : cases) {
        controller().setRunTexts(centreLine({{0, y, 0}, {1, y, 0}}, c.type));
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(cadtest::narrow(*keys[k]), c.keys[std::size_t(k)]) << c.type << " key " << k;
        y += 1;
    }
}

TEST_F(RunTest, LinesAreOverlaidByFallingSizeWithTheirMessagesAndProgress)
{
    writePipeConfig(kOtherKinds);
    zel_WorldObject* duct = world("QBR-3DDL");
    setText(duct, "DUCT_SHAPE", "0");
    vc_Collection<zel_XCadObject> input;
    input.append(centreLine({{0, 0, 0}, {1, 0, 0}}, "QBR-3DDL", "DN50", &duct));
    input.append(centreLine({{0, 2, 0}, {1, 2, 0}}, "ZEL-3DCL", "DN200"));
    input.append(centreLine({{0, 4, 0}, {1, 4, 0}}, "QBR-3DTL", "100"));
    input.append(symbol("ZEL-3DCL"));  // no line graphic: skipped, not counted
    input.append(centreLine({{0, 6, 0}, {1, 6, 0}}, "QBR-3DCL", "200"));

    EXPECT_EQ(controller().overlayLines(input), 1);

    // Each line between its start and end key, shown and on the command line; equal sizes keep their order.
    std::vector<std::string> expected;
    for (const char* kind : {"I2001_START_OVERLAY", "I2005_END_OVERLAY", "COND_START_OVERLAY", "COND_END_OVERLAY",
                             "TRENCH_START_OVERLAY", "TRENCH_END_OVERLAY", "DUCT_START_OVERLAY", "DUCT_END_OVERLAY"}) {
        expected.push_back("showInfo " + language(kind));
        expected.push_back("message " + language(kind));
        expected.push_back("message .\n");
    }
    std::vector<std::string> bracket;
    for (const std::string& m : messages(host))
        if (std::find(expected.begin(), expected.end(), m) != expected.end())
            bracket.push_back(m);
    EXPECT_EQ(bracket, expected);

    // One progress display of 100 steps per line; each line's steps stay within its hundred.
    const std::vector<std::string> starts = eventsStartingWith("progressStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], "progressStart " + language("I2003_OVERLAY_STATUS") + " 0 400");
    std::vector<int> positions;
    for (const std::string& e : eventsStartingWith("progressSet "))
        positions.push_back(std::stoi(e.substr(12)));
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    for (int line = 0; line < 4; ++line)
        EXPECT_NE(std::find(positions.begin(), positions.end(), 100 * line), positions.end()) << line;
    EXPECT_LE(positions.back(), 395);
    EXPECT_EQ(eventsStartingWith("prepareRun").size(), 1u);
    EXPECT_EQ(eventsStartingWith("finishLine").size(), 4u);
    EXPECT_EQ(eventsStartingWith("beginBatch").size(), eventsStartingWith("endBatch").size());
    EXPECT_EQ(controller().m_templateObjects.count(), 0u);
}

TEST_F(RunTest, AFailingLineShowsItsFailureAndTheRunGoesOnToTheReport)
{
    // The catalogue lists the bends of the lines' corners, but their type has no definition: the first bend
    // of each line cannot be made, which fails the line's arc step.
    writePipeConfig();
    fillPipeCatalogue();
    zel_WorldObject* run = pipeline();
    run->setName(zel_UcString(L"PL-100"));
    setText(run, "RAD_FACTOR", "1.5");
    zel_WorldObject* first = nullptr;
    vc_Collection<zel_XCadObject> input;
    input.append(centreLine({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, "ZEL-3DCL", "100", &first, run));
    input.append(centreLine({{0, 5, 0}, {2, 5, 0}, {2, 7, 0}}, "ZEL-3DCL", "100", nullptr, run));
    overlayReports.clear();

    EXPECT_EQ(controller().overlayLines(input), 1);

    const std::string failure = "showError " + language("E2020_OVERLAY_FAILED") + " PL-100";
    const std::vector<std::string> failures = callsStartingWith("showError");
    EXPECT_EQ(std::count(failures.begin(), failures.end(), failure), 2) << ::testing::PrintToString(failures);
    EXPECT_EQ(callsStartingWith("showInfo " + language("I2010_ML_START") + " PL-100").size(), 2u);
    EXPECT_TRUE(callsStartingWith("showInfo " + language("I2021_ML_END")).empty());
    EXPECT_EQ(callsStartingWith("showInfo " + language("I2005_END_OVERLAY")).size(), 2u);
    EXPECT_EQ(eventsStartingWith("beginBatch").size(), 2u);
    EXPECT_EQ(eventsStartingWith("endBatch").size(), 2u);
    EXPECT_GE(controller().m_errorCount, 2);
    EXPECT_EQ(reportsOf("MLC_ERROR_FOUND"), 1);
}

TEST_F(RunTest, ALineTakesThePipeClassOfItsPipelineAndALineWithoutKeepsThePrevious)
{
    writePipeConfig();
    const auto pipelineWithClass = [&](const char* branchTable) {
        zel_WorldObject* run = pipeline();
        zel_WorldObject* pipeClass = world("ZEL-PSPC");
        setText(pipeClass, "BRANCHTABLE", branchTable);
        setText(pipeClass, "CATALOG_ID", "BT-7");
        EXPECT_EQ(pipeClass->addSubObject(run, ow_LinkKind::STRUCTURE), 1);
        return std::make_pair(run, pipeClass);
    };
    const auto [withTable, tableClass] = pipelineWithClass("1");
    const auto [withoutTable, plainClass] = pipelineWithClass("");
    zel_XConnection* first = centreLine({{0, 0, 0}, {2, 0, 0}}, "ZEL-3DCL", "100", nullptr, withTable);
    zel_XConnection* alone = centreLine({{0, 2, 0}, {2, 2, 0}});
    zel_XConnection* third = centreLine({{0, 4, 0}, {2, 4, 0}}, "ZEL-3DCL", "100", nullptr, withoutTable);

    controller().overlayLine(first);
    EXPECT_EQ(controller().m_pipeClass, tableClass);
    EXPECT_EQ(controller_support::narrowText(controller().m_branchCatalogId), "BT-7");
    controller().overlayLine(alone);
    EXPECT_EQ(controller().m_pipeClass, tableClass);
    EXPECT_EQ(controller_support::narrowText(controller().m_branchCatalogId), "BT-7");
    controller().overlayLine(third);
    EXPECT_EQ(controller().m_pipeClass, plainClass);
    EXPECT_TRUE(controller().m_branchCatalogId.isEmpty());
}

TEST_F(RunTest, ARunWithoutErrorsReportsNothing)
{
    writePipeConfig();
    vc_Collection<zel_XCadObject> input;
    input.append(symbol("ZEL-3DCL"));
    input.append(centreLine({{0, 0, 0}, {1, 0, 0}}, "QBR-3DTL"));  // a kind without configuration
    controller().loadConfiguration();
    host.clearCalls();
    overlayReports.clear();

    EXPECT_EQ(controller().overlayLines(input), 1);

    EXPECT_EQ(controller().m_errorCount, 0);
    EXPECT_EQ(reportsOf("MLC_ERROR_FOUND"), 0);
    EXPECT_EQ(eventsStartingWith("progressStart"),
              std::vector<std::string>{"progressStart " + language("I2003_OVERLAY_STATUS") + " 0 0"});
    EXPECT_TRUE(messages(host).empty()) << ::testing::PrintToString(messages(host));
}

TEST_F(RunTest, NothingRunsWithoutAHostOrADrawing)
{
    writePipeConfig();
    vc_Collection<zel_XCadObject> input;
    zel_XConnection* line = centreLine({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    input.append(line);
    host.detach();
    EXPECT_EQ(controller().overlayLines(input), 0);
    EXPECT_EQ(controller().overlayLine(line), 0);
    EXPECT_EQ(controller().overlaySection(line, zel_Point(0, 0, 0), zel_Point(2, 0, 0)), 0);
    EXPECT_EQ(controller().transformLine(line), 0);
    host.attach();
    zel_CadDrawing* open = ow_GlobalContext::instance().currentDrawing();
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    host.clearCalls();
    EXPECT_EQ(controller().overlayLines(input), 0);
    EXPECT_EQ(controller().overlayLine(line), 0);
    ow_GlobalContext::instance().setCurrentDrawing(open);
    EXPECT_TRUE(host.calls().empty()) << ::testing::PrintToString(host.calls());
    EXPECT_EQ(eventsStartingWith("prepareRun").size(), 0u);
}

TEST_F(RunTest, ALineWithoutKeptRecordIsNotTransformed)
{
    writePipeConfig();
    zel_XConnection* line = centreLine({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    controller().loadConfiguration();
    host.clearCalls();
    EXPECT_EQ(controller().transformLine(line), 0);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(RunTest, ALineThatGainedAVertexCannotBeTransformed)
{
    writePipeConfig();
    controller().loadConfiguration();
    zel_XConnection* line = centreLine({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    ASSERT_EQ(controller().renewLine(line), 2);
    ASSERT_NE(controller().findData(line), nullptr);
    zel_PolyLine course;
    const std::vector<zel_Point> points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 2, 0}};
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        course.append(connectiontest::make<zel_Line>(points[i], points[i + 1]));
    line->setPolyline(course);
    host.clearCalls();
    host.clearEvents();
    controller().m_errorCount = 0;

    EXPECT_EQ(controller().transformLine(line), 0);

    EXPECT_EQ(messages(host), std::vector<std::string>{"showError " + language("E2005_TOO_MANY_CHANGES")});
    EXPECT_EQ(controller().m_errorCount, 1);
    EXPECT_TRUE(eventsStartingWith("beginBatch").empty());
    EXPECT_NE(controller().findData(line), nullptr) << "the kept record stays";
}

}  // namespace run_test
}  // namespace overlaytest
