// The controller: its start-up settings, the line tests, the connection filter, the reset at close, the
// clearing of the configuration and the templates, and its reports of caught errors.

#include "overlay_controller_support.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "vc_EnvironmentScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace overlaytest {
namespace controller_test {

using controller_support::FailingListener;

// Duct lines of both shapes besides the pipe lines.
const char* const kDuctConfig = "DEFINITION=QBR-3DDL\n"
                                "OVERLAY_TYPE=ROUND\n"
                                "DEFINITION=QBR-3DDL\n"
                                "OVERLAY_TYPE=RECTANGULAR\n";

class ControllerTest : public OverlayTest {
protected:
    void load(const std::string& extra = "")
    {
        writePipeConfig(extra);
        controller().loadConfiguration();
        host.clearCalls();
    }
    // A graphic of a new object of the type with one marker, in the drawing.
    zel_XConnectionMarker* markerOf(const char* type, double x)
    {
        std::vector<zel_XConnectionMarker*> markers;
        zel_XObjectGraphic* graphic =
            partWithGraphic(type, {{"1", "VCS-CPX1", zel_Point(x, 0, 0), zel_Vector(-1, 0, 0)}}, &markers);
        drawing->addXCadObject(graphic);
        for (zel_XConnectionMarker* m : markers)
            drawing->addXCadObject(m);
        return markers.empty() ? nullptr : markers.front();
    }
};

TEST(OverlayControllerSettings, TheConstructorReadsTheSelectionPropertyAndTheEndNodeSwitch)
{
    struct Case {
        const wchar_t* selType;
        const wchar_t* skipEndNodes;
        const char* expectedSelType;
        bool expectedSkip;
    };
    const Case cases[] = {
        {L"", L"", "TYPE", true},   {L"ART_TYPE", L"1", "ART_TYPE", true},
        {L"", L"0", "TYPE", false}, {L"", L"00", "TYPE", true},
        {L"", L"no", "TYPE", true},
    };
    for (const Case& c : cases) {
        vc_EnvironmentScope selType(vc_String(L"SELTYPE_PROP"), vc_String(c.selType));
        vc_EnvironmentScope skip(vc_String(L"OL_SKIP_END_NODES"), vc_String(c.skipEndNodes));
        const auto local = std::make_unique<owu_MLController>();
        EXPECT_EQ(controller_support::narrowText(local->m_selTypeProp), c.expectedSelType)
            << cadtest::narrow(zel_UcString(c.selType));
        EXPECT_EQ(local->m_skipEndNodes, c.expectedSkip) << cadtest::narrow(zel_UcString(c.skipEndNodes));
        EXPECT_FALSE(local->m_configLoaded);
        EXPECT_EQ(local->m_errorCount, 0);
        EXPECT_EQ(local->m_arcKind, ML_ARC);
        EXPECT_EQ(local->m_pipeClass, nullptr);
        EXPECT_TRUE(local->m_fixedLengthsInMm);
        EXPECT_EQ(local->m_templateObjects.count(), 0u);
    }
}

TEST_F(ControllerTest, LineTestsAcceptOnlyConfiguredLinesAndConnectionsOnlyConnectionLines)
{
    load(kDuctConfig);
    zel_WorldObject* roundDuct = world("QBR-3DDL");
    setText(roundDuct, "DUCT_SHAPE", "0");
    zel_WorldObject* rectangularDuct = world("QBR-3DDL");
    setText(rectangularDuct, "DUCT_SHAPE", "1");
    zel_WorldObject* otherDuct = world("QBR-3DDL");
    setText(otherDuct, "DUCT_SHAPE", "2");

    struct Case {
        const char* name;
        zel_XCadObject* graphic;
        bool line;
        bool connection;
    };
    const std::vector<Case> cases = {
        {"pipe line", centreLine({{0, 0, 0}, {1, 0, 0}}), true, true},
        {"round duct", centreLine({{0, 1, 0}, {1, 1, 0}}, "QBR-3DDL", "100", &roundDuct), true, true},
        {"rectangular duct", centreLine({{0, 2, 0}, {1, 2, 0}}, "QBR-3DDL", "100", &rectangularDuct), true, true},
        {"duct of shape 2", centreLine({{0, 3, 0}, {1, 3, 0}}, "QBR-3DDL", "100", &otherDuct), false, false},
        {"line of a type without configuration", centreLine({{0, 4, 0}, {1, 4, 0}}, "QBR-3DTL"), false, false},
        {"symbol of a pipe line object", symbol("ZEL-3DCL"), true, false},
        {"no graphic", nullptr, false, false},
    };
    host.clearCalls();
    for (const Case& c : cases) {
        EXPECT_EQ(controller().isOverlayLine(c.graphic), c.line) << c.name;
        EXPECT_EQ(controller().isOverlayConnection(c.graphic), c.connection) << c.name;
    }
    EXPECT_TRUE(controller_support::messages(host).empty());
}

TEST_F(ControllerTest, MayConnectAllowsTheSameTypeTanksAndPumps)
{
    zel_WorldObject* pipe = world("ZEL-3DCL");
    struct Case {
        zel_PropertyObject* line;
        zel_PropertyObject* candidate;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, world("ZEL-PVLV"), true}, {pipe, nullptr, true},
        {pipe, world("ZEL-3DCL"), true},    {pipe, world("ZEL-TANK"), true},
        {pipe, world("ZEL-PUMP"), true},    {pipe, world("ZEL-PVLV"), false},
        {pipe, world("QBR-3DCL"), false},   {world("ZEL-TANK"), pipe, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller().mayConnect(c.line, c.candidate), c.expected)
            << (c.line ? c.line->type().asChar() : "-") << " / " << (c.candidate ? c.candidate->type().asChar() : "-");
}

TEST_F(ControllerTest, FilterConnectionsDropsOnlyPartsOfAnotherKindAndKeepsTheOrder)
{
    load();
    struct Case {
        const char* name;
        const char* lineType;
        std::vector<const char*> candidates;
        std::vector<const char*> kept;
    };
    const std::vector<Case> cases = {
        {"pipe line",
         "ZEL-3DCL",
         {"ZEL-3DCL", "ZEL-TANK", "ZEL-PVLV", "ZEL-PUMP"},
         {"ZEL-3DCL", "ZEL-TANK", "ZEL-PUMP"}},
        {"only foreign parts", "ZEL-3DCL", {"ZEL-PVLV", "ZEL-PFLG"}, {}},
        {"no candidates", "ZEL-3DCL", {}, {}},
        {"no overlay line", "QBR-3DTL", {"ZEL-PVLV", "ZEL-TANK"}, {"ZEL-PVLV", "ZEL-TANK"}},
    };
    double y = 0;
    for (const Case& c : cases) {
        zel_XConnection* line = centreLine({{0, y, 0}, {2, y, 0}}, c.lineType);
        std::vector<zel_XConnectionMarker*> markers;
        std::vector<int> kinds;
        std::vector<double> distances;
        for (std::size_t i = 0; i < c.candidates.size(); ++i) {
            markers.push_back(markerOf(c.candidates[i], 2 + double(i)));
            kinds.push_back(int(i) + 1);
            distances.push_back(0.1 * double(i + 1));
        }
        EXPECT_EQ(controller().filterConnections(line, markers, kinds, distances), 1) << c.name;
        std::vector<std::string> types;
        std::vector<int> expectedKinds;
        std::vector<double> expectedDistances;
        for (zel_XConnectionMarker* m : markers)
            types.push_back(m->getGraphicObject()->type().asChar());
        for (const char* kept : c.kept)
            for (std::size_t i = 0; i < c.candidates.size(); ++i)
                if (std::string(c.candidates[i]) == kept) {
                    expectedKinds.push_back(int(i) + 1);
                    expectedDistances.push_back(0.1 * double(i + 1));
                }
        EXPECT_EQ(types, std::vector<std::string>(c.kept.begin(), c.kept.end())) << c.name;
        EXPECT_EQ(kinds, expectedKinds) << c.name;
        EXPECT_EQ(distances, expectedDistances) << c.name;
        y += 5;
    }
}

TEST_F(ControllerTest, AFilteredPartIsTakenIntoTheStructuresOfTheLine)
{
    load();
    connectiontest::AssignRules rules;
    rules.majorTypes = {"ZEL-PLIN"};
    zel_ObjectManagerRules::install(&rules);
    zel_WorldObject* line = nullptr;
    zel_WorldObject* run = pipeline();
    zel_XConnection* graphic = centreLine({{0, 0, 0}, {2, 0, 0}}, "ZEL-3DCL", "100", &line, run);
    std::vector<zel_XConnectionMarker*> markers = {markerOf("ZEL-PVLV", 2)};
    std::vector<int> kinds = {1};
    std::vector<double> distances = {0};
    zel_PropertyObject* valve = markers[0]->getGraphicObject();
    controller().filterConnections(graphic, markers, kinds, distances);
    EXPECT_TRUE(markers.empty());
    vc_Collection<zel_PropertyObject> majors;
    const zel_TokenString codes("ZEL-PLIN", ",");
    valve->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, codes, codes);
    zel_ObjectManagerRules::install(nullptr);
    ASSERT_EQ(majors.count(), 1u);
    EXPECT_EQ(majors.at(0), run);
}

TEST_F(ControllerTest, ResetDropsTheCatalogueCacheAndTheFixedLengthsButKeepsTheConfiguration)
{
    load();
    controller().m_articleKeys.append(new vc_String(L"CAT-1;ZEL-PIPE;DN=100"));
    controller().m_articleObjects.append(world("ZEL-PIPE"));
    controller().m_fixedLengthsOwner = pipeline();
    controller().m_fixedLengths.append(new vc_String(L"6000"));
    controller().m_fixedLengthsInMm = false;
    const uint32_t configs = g_mlConfigs.count();

    controller().reset();

    EXPECT_EQ(controller().m_articleKeys.count(), 0u);
    EXPECT_EQ(controller().m_articleObjects.count(), 0u);
    EXPECT_EQ(controller().m_fixedLengthsOwner, nullptr);
    EXPECT_EQ(controller().m_fixedLengths.count(), 0u);
    EXPECT_TRUE(controller().m_fixedLengthsInMm);
    EXPECT_TRUE(controller().m_configLoaded);
    EXPECT_EQ(g_mlConfigs.count(), configs);
    EXPECT_GT(configs, 0u);
}

// Templates as a run leaves them: an object, its key and its entity handle each.
class TemplatesTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ow_GlobalContext::instance().setEventListener(&listener);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setEventListener(nullptr);
        ControllerTest::TearDown();
    }
    std::vector<zel_WorldObject*> addTemplates(int count)
    {
        std::vector<zel_WorldObject*> made;
        for (int i = 0; i < count; ++i) {
            zel_WorldObject* t = world("ZEL-PIPE");
            controller().m_templateObjects.append(t);
            controller().m_templateKeys.append(new vc_String(std::to_wstring(i)));
            controller().m_templateHandles.append(new vc_String(L"H" + std::to_wstring(i)));
            made.push_back(t);
        }
        return made;
    }
    static bool gone(zel_WorldObject* object) { return !isValid(object) || object->isDeleted(); }
    FailingListener listener;
};

TEST_F(TemplatesTest, DeleteTemplatesGoesOnAfterAFailureAndAlwaysEmptiesTheLists)
{
    const std::vector<zel_WorldObject*> templates = addTemplates(3);
    listener.failFor.insert(templates[1]);
    controller().m_pipeClass = world("ZEL-PSPC");
    controller().m_branchCatalogId = vc_String(L"BT-1");
    overlayReports.clear();

    controller().deleteTemplates();

    EXPECT_TRUE(gone(templates[0]));
    EXPECT_FALSE(gone(templates[1]));
    EXPECT_TRUE(gone(templates[2]));
    ASSERT_EQ(overlayReports.stacked.size(), 1u);
    EXPECT_NE(overlayReports.stacked[0].find("owu_MLController (line "), std::string::npos);
    EXPECT_EQ(controller().m_templateObjects.count(), 0u);
    EXPECT_EQ(controller().m_templateKeys.count(), 0u);
    EXPECT_EQ(controller().m_templateHandles.count(), 0u);
    EXPECT_EQ(controller().m_pipeClass, nullptr);
    EXPECT_TRUE(controller().m_branchCatalogId.isEmpty());
    EXPECT_TRUE(host.calls().empty()) << "caught errors are not shown on the host";
}

TEST_F(TemplatesTest, ClearConfigurationEmptiesEveryListAlsoAfterAFailingTemplate)
{
    load("DEFINITION=QBR-3DCL\nDEFINITION=QBR-3DTL\n");
    ASSERT_EQ(g_mlConfigs.count(), 3u);
    for (int i = 0; i < 5; ++i)
        g_mlLineData.append(new sMLData());
    const std::vector<zel_WorldObject*> templates = addTemplates(2);
    listener.failFor.insert(templates[0]);
    controller().m_placedObjects.append(dynamic_cast<zel_ObjectWithGraphic*>(world("ZEL-PIPE")));
    overlayReports.clear();

    EXPECT_EQ(controller().clearConfiguration(), 1);

    EXPECT_FALSE(controller().m_configLoaded);
    EXPECT_EQ(g_mlLineData.count(), 0u);
    EXPECT_EQ(g_mlConfigs.count(), 0u);
    EXPECT_EQ(controller().m_templateObjects.count(), 0u);
    EXPECT_EQ(controller().m_placedObjects.count(), 0u);
    EXPECT_EQ(controller().m_placedGraphics.count(), 0u);
    EXPECT_TRUE(gone(templates[1]));
    EXPECT_EQ(overlayReports.stacked.size(), 1u);
}

TEST_F(ControllerTest, CaughtErrorsAreReportedInTheControllersFormAndNeverShown)
{
    overlayReports.clear();
    controller().reportCaught(PError(PError::NoSuchObject, "the object is gone"), 42);
    ASSERT_EQ(overlayReports.warnings.size(), 1u);
    EXPECT_NE(overlayReports.warnings[0].find("owu_MLController"), std::string::npos) << overlayReports.warnings[0];
    EXPECT_NE(overlayReports.warnings[0].find("42"), std::string::npos) << overlayReports.warnings[0];

    controller().reportCaught(77);
    ASSERT_EQ(overlayReports.stacked.size(), 1u);
    EXPECT_EQ(overlayReports.stacked[0].rfind("owu_MLController (line 77) ", 0), 0u) << overlayReports.stacked[0];
    EXPECT_LE(overlayReports.stacked[0].size(), 511u);

    EXPECT_FALSE(controller().guarded(__LINE__, [] { throw PError(PError::NoSuchObject, "gone"); }));
    EXPECT_TRUE(controller().guarded(__LINE__, [] {}));
    EXPECT_EQ(overlayReports.warnings.size(), 2u);
    EXPECT_TRUE(host.calls().empty());

    // A database error goes nowhere without a registered manager.
    ow_GlobalContext::instance().setErrorManager(nullptr);
    controller().reportCaught(PError(PError::NoSuchObject, "gone"), 1);
    ow_GlobalContext::instance().setErrorManager(&overlayReports);
    EXPECT_EQ(overlayReports.warnings.size(), 2u);
}

}  // namespace controller_test
}  // namespace overlaytest
