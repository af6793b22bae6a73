#include "zel_XExplorerSys.h"

#include "app_test_support.h"

#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zel_XExplorerSys_test {

using apptest::readBytes;
using apptest::writeBytes;

// The explorer's settings as an explorer would derive them, with starting values.
class TestSettings : public zel_XExplorerSys {
public:
    TestSettings()
    {
        setCrosshairMode(0);
        setIconSize(3);
        setObjectMemorySize(5);
        setStepDistance(1.0);
    }
};

// The host's part: the aperture it was told and a drawing in units twice the model's.
class RecordingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    void setSystemVariable(const zel_UcString& name, int value) override
    {
        variables.push_back(vc_String(name.asWChar()).copyAsUTF8() + "=" + std::to_string(value));
    }
    double toDrawingUnits(double value) override { return value * 2; }
    double fromDrawingUnits(double value) override { return value / 2; }
    std::vector<std::string> variables;
};

class RecordingErrors : public zel_ErrorManager {
public:
    void reportWithUser(const wchar_t* text) override { reports.push_back(vc_String(text).copyAsUTF8()); }
    std::vector<std::string> reports;
};

std::vector<double> angles(const zel_XExplorerSys& settings)
{
    std::vector<double> values;
    for (uint32_t i = 0; i < settings.angleList().count(); ++i)
        values.push_back(double(*settings.angleList().at(i)));
    return values;
}

class ExplorerSettingsTest : public apptest::AppWorld {
protected:
    void SetUp() override
    {
        AppWorld::SetUp();
        ow_GlobalContext::instance().setErrorManager(&errors);
        ow_UtilityContext::instance().setCadApplication(&host);
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        AppWorld::TearDown();
    }
    std::string languageTexts() const override
    {
        return "W2002=Bad line in the explorer file\nW2010=Explorer file not found\n";
    }
    vc_String base(const std::string& name = "cfg/Cmn_expl") const { return vc_String(dir.wfile(name)); }
    // Reads a file of the given lines (CR LF ended) into settings.
    bool readLines(const std::string& text)
    {
        return writeBytes(dir.file("in.xcf"), text), settings.readFile(base("in"));
    }
    std::string fixture() const { return readBytes(VOSKARE_APP_TEST_FIXTURES "/Cmn_expl.xcf"); }

    // The settings the fixture holds.
    void fillLikeFixture(zel_XExplorerSys& s)
    {
        s.setConfigOptions(0x8000001B);
        s.setObjectSnapModes(-1);
        s.setClineModes(0x8000001F);
        s.setSystemModes(0x80000004);
        s.setCrosshairMode(1);
        s.setStepDistance(2.5);
        s.setIconSize(4);
        s.setSnapBoxRange(7);
        s.setObjectMemorySize(12);
        s.setAngleList(zel_TokenString("0;15;22.5;0.30000000000000004;0.3333333333333333;1e20", ";"));
    }

    RecordingHost host;
    RecordingErrors errors;
    // Held by pointer: the settings' texts may throw from their destructors.
    std::unique_ptr<TestSettings> owned = std::make_unique<TestSettings>();
    TestSettings& settings = *owned;
};

// --- value ranges ----------------------------------------------------------------------------------------

TEST_F(ExplorerSettingsTest, ValueSettersClampOrRefuseAsTheirRangesSay)
{
    struct Case {
        const char* what;
        std::function<int64_t(zel_XExplorerSys&)> act;  // the operation's answer
        std::function<int64_t(const zel_XExplorerSys&)> stored;
        int64_t answer;
        int64_t value;
        std::vector<std::string> aperture;
    };
    const Case cases[] = {
        {"snap box 1 refused",
         [](auto& s) { return s.setSnapBoxRange(1); },
         [](auto& s) { return s.getSnapBoxRange(); },
         1,
         0,
         {}},
        {"snap box 50 refused",
         [](auto& s) { return s.setSnapBoxRange(50); },
         [](auto& s) { return s.getSnapBoxRange(); },
         1,
         0,
         {}},
        {"snap box 2",
         [](auto& s) { return s.setSnapBoxRange(2); },
         [](auto& s) { return s.getSnapBoxRange(); },
         1,
         2,
         {"APERTURE=2"}},
        {"snap box 49",
         [](auto& s) { return s.setSnapBoxRange(49); },
         [](auto& s) { return s.getSnapBoxRange(); },
         1,
         49,
         {"APERTURE=49"}},
        {"adjust snap box 30",
         [](auto& s) { return s.adjustSnapBoxRange(30); },
         [](auto& s) { return s.getSnapBoxRange(); },
         10,
         10,
         {"APERTURE=10"}},
        {"adjust snap box 0",
         [](auto& s) { return s.adjustSnapBoxRange(0); },
         [](auto& s) { return s.getSnapBoxRange(); },
         0,
         0,
         {}},
        {"adjust icon 0",
         [](auto& s) { return s.adjustIconSize(0); },
         [](auto& s) { return s.getIconSize(); },
         3,
         3,
         {}},
        {"adjust icon 12",
         [](auto& s) { return s.adjustIconSize(12); },
         [](auto& s) { return s.getIconSize(); },
         10,
         10,
         {}},
        {"memory 0",
         [](auto& s) { return s.setObjectMemorySize(0); },
         [](auto& s) { return s.getObjectMemorySize(); },
         1,
         10,
         {}},
        {"memory 25",
         [](auto& s) { return s.setObjectMemorySize(25); },
         [](auto& s) { return s.getObjectMemorySize(); },
         1,
         20,
         {}},
        {"memory 7",
         [](auto& s) { return s.setObjectMemorySize(7); },
         [](auto& s) { return s.getObjectMemorySize(); },
         1,
         7,
         {}},
        {"adjust memory -3",
         [](auto& s) { return s.adjustObjectMemorySize(-3); },
         [](auto& s) { return s.getObjectMemorySize(); },
         5,
         5,
         {}},
        {"adjust memory 30",
         [](auto& s) { return s.adjustObjectMemorySize(30); },
         [](auto& s) { return s.getObjectMemorySize(); },
         20,
         20,
         {}},
        {"crosshair checked 3",
         [](auto& s) { return s.setCrosshairModeChecked(3); },
         [](auto& s) { return s.getCrosshairMode(); },
         0,
         0,
         {}},
        {"crosshair checked 2",
         [](auto& s) { return s.setCrosshairModeChecked(2); },
         [](auto& s) { return s.getCrosshairMode(); },
         1,
         2,
         {}},
        {"crosshair 3",
         [](auto& s) { return s.setCrosshairMode(3); },
         [](auto& s) { return s.getCrosshairMode(); },
         3,
         3,
         {}},
        {"aux level 11", [](auto& s) { return s.setAuxLevel(11); }, [](auto& s) { return s.getAuxLevel(); }, 0, 0, {}},
        {"aux level -1",
         [](auto& s) { return s.setAuxLevel(-1); },
         [](auto& s) { return s.getAuxLevel(); },
         -1,
         -1,
         {}},
        {"config -1 refused",
         [](auto& s) { return s.setConfigOptions(-1); },
         [](auto& s) { return s.getConfigOptions(); },
         0,
         0,
         {}},
        {"cline bit 31",
         [](auto& s) { return s.setClineModes(0x80000000); },
         [](auto& s) { return s.getClineModes(); },
         1,
         0x80000000,
         {}},
        {"snap -1 stored",
         [](auto& s) { return s.setObjectSnapModes(-1); },
         [](auto& s) { return s.getObjectSnapModes(); },
         1,
         0xFFFFFFFF,
         {}},
        {"all cline modes",
         [](auto& s) { return (s.setAllClineModes(), 1); },
         [](auto& s) { return s.getClineModes(); },
         1,
         0x1FFFFFF,
         {}},
    };
    for (const Case& c : cases) {
        TestSettings s;
        host.variables.clear();
        EXPECT_EQ(c.act(s), c.answer) << c.what;
        EXPECT_EQ(c.stored(s), c.value) << c.what;
        EXPECT_EQ(host.variables, c.aperture) << c.what;
    }
}

TEST_F(ExplorerSettingsTest, NamedSwitchesMoveOnlyTheirBits)
{
    settings.setObjectSnapModes(0x402);  // bits without meaning stay
    settings.setIntersectionSnap(true);
    EXPECT_TRUE(settings.isApparentIntersectionSnap());
    settings.setApparentIntersectionSnap(false);
    EXPECT_FALSE(settings.isIntersectionSnap());
    settings.setUseVskrInsPoint(true);
    settings.setNearSnap(true);
    EXPECT_EQ(settings.getObjectSnapModes(), 0x41402u);
    EXPECT_EQ(settings.testObjectSnapModes(0xFFFC0000), 0x40000u);
    settings.setObjectSnapModes(0xFFF80000);
    EXPECT_EQ(settings.testObjectSnapModes(0xFFFC0000), 0u) << "answers for bit 0x40000 alone";
    EXPECT_TRUE(settings.setStepOn(true));
    EXPECT_EQ(settings.getSystemModes(), 0x4u);
    settings.setConfigOptionsMask(zel_XExplorerSys::kSmartWindow, 1);
    settings.setIconOn(true);
    settings.setExplorerOn(false);
    EXPECT_EQ(settings.getConfigOptions(), 0xAu);
}

TEST_F(ExplorerSettingsTest, StepDistanceGoesThroughTheHostsDrawingUnits)
{
    settings.setStepDistance(3);
    EXPECT_DOUBLE_EQ(settings.stepDistanceInDrawingUnits(), 6);
    EXPECT_DOUBLE_EQ(settings.setStepDistanceFromDrawingUnits(10), 10);
    EXPECT_DOUBLE_EQ(settings.getStepDistance(), 5);
}

// --- the angle list --------------------------------------------------------------------------------------

TEST_F(ExplorerSettingsTest, AngleListKeepsFirstOccurrencesInOrder)
{
    struct Case {
        const char* words;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"0;15;15.0;30", {0, 15, 30}},
        {"15;x;0;45", {15, 0, 45}},
        {"22.5;", {22.5}},  // the separator at the end adds no angle 0
        {"0;45;90;135;", {0, 45, 90, 135}},
        {";30", {0, 30}},  // an empty first word is a number that reads 0
        {"", {}},
        {"10;10.000000001;10.00000000001", {10, 10.000000001}},
    };
    for (const Case& c : cases) {
        settings.setAngleList(zel_TokenString(c.words, ";"));
        EXPECT_EQ(angles(settings), c.expected) << c.words;
    }
}

TEST_F(ExplorerSettingsTest, AngleTextKeepsThePointOfWholeNumbersAndEveryDigit)
{
    settings.setAngleList(zel_TokenString("0;15;22.5;0.123456789", ";"));
    EXPECT_STREQ(settings.angleListText().asChar(), "0.;15.;22.5;0.123456789");
    settings.setAngleList(zel_TokenString("", ";"));
    EXPECT_STREQ(settings.angleListText().asChar(), "");
}

// --- the configuration file ---------------------------------------------------------------------------------

TEST_F(ExplorerSettingsTest, StandardFileIsWrittenAsTheGoldenFileAndReadsBackWhole)
{
    fillLikeFixture(settings);
    ASSERT_TRUE(settings.saveStandard());
    EXPECT_EQ(readBytes(dir.file("cfg/Cmn_expl.xcf")), fixture());

    TestSettings back;
    ASSERT_TRUE(back.loadStandard());
    EXPECT_EQ(back.getConfigOptions(), 0x8000001Bu) << "bit 31 survives";
    EXPECT_EQ(back.getObjectSnapModes(), 0xFFFFFFFFu);
    EXPECT_EQ(back.getClineModes(), 0x8000001Fu);
    EXPECT_EQ(back.getSystemModes(), 0x80000004u) << "the system modes are read too";
    EXPECT_EQ(back.getCrosshairMode(), 1);
    EXPECT_EQ(back.getStepDistance(), 2.5);
    EXPECT_EQ(back.getIconSize(), 4);
    EXPECT_EQ(back.getSnapBoxRange(), 7);
    EXPECT_EQ(back.getObjectMemorySize(), 12);
    EXPECT_EQ(angles(back), angles(settings)) << "every digit of the angles comes back";
    EXPECT_TRUE(errors.reports.empty());

    ASSERT_TRUE(back.writeFile(base("cfg/again")));
    EXPECT_EQ(readBytes(dir.file("cfg/again.xcf")), fixture());
}

TEST_F(ExplorerSettingsTest, ReaderAppliesEachLineAndReportsBadOnes)
{
    const std::string w2002 = "Bad line in the explorer file";
    struct Case {
        const char* line;
        std::function<int64_t(const zel_XExplorerSys&)> value;
        int64_t expected;
        int reports;
    };
    const Case cases[] = {
        {"explorer_icon_size;4", [](auto& s) { return s.getIconSize(); }, 4, 0},
        {" EXPLORER_ICON_SIZE;4", [](auto& s) { return s.getIconSize(); }, 3, 1},
        {"EXPLORER_ICON_SIZE;", [](auto& s) { return s.getIconSize(); }, 3, 1},
        {"EXPLORER_ICON_SIZE;abc", [](auto& s) { return s.getIconSize(); }, 0, 0},
        {"EXPLORER_ICON_SIZE;4;7", [](auto& s) { return s.getIconSize(); }, 4, 0},
        {"EXPLORER_STEP_DISTANCE;-5", [](auto& s) { return int64_t(s.getStepDistance()); }, 5, 0},
        {"EXPLORER_SNAP_BOX_RANGE;60", [](auto& s) { return s.getSnapBoxRange(); }, 0, 0},
        {"EXPLORER_OBJECT_MEMORY_SIZE;0", [](auto& s) { return s.getObjectMemorySize(); }, 10, 0},
        {"EXPLORER_CROSSHAIR_MODE;5", [](auto& s) { return s.getCrosshairMode(); }, 0, 0},
        {"EXPLORER_CONFIG_OPTIONS;-1", [](auto& s) { return s.getConfigOptions(); }, 0, 0},
        {"EXPLORER_OBJECT_SNAP_MODES;-1", [](auto& s) { return s.getObjectSnapModes(); }, 0xFFFFFFFF, 0},
        {"EXPLORER_SYSTEM_MODES;", [](auto& s) { return s.getSystemModes(); }, 0, 0},
        {"EXPLORER_ANGLE_LIST;", [](auto& s) { return s.angleList().count(); }, 1, 0},
        {"EXPLORER_ANGLE_LIST;0;15;30", [](auto& s) { return s.angleList().count(); }, 1, 0},
        {"UNKNOWN_KEY;1", [](auto& s) { return s.getIconSize(); }, 3, 1},
        {"# comment", [](auto& s) { return s.getIconSize(); }, 3, 0},
        {"  ;comment", [](auto& s) { return s.getIconSize(); }, 3, 0},
    };
    for (const Case& c : cases) {
        TestSettings s;
        s.setAngleList(zel_TokenString("45", ";"));
        errors.reports.clear();
        writeBytes(dir.file("in.xcf"), std::string("#\r\n\r\n") + c.line + "\r\n");
        EXPECT_TRUE(s.readFile(base("in"))) << c.line;
        EXPECT_EQ(c.value(s), c.expected) << c.line;
        EXPECT_EQ(errors.reports, std::vector<std::string>(c.reports, w2002)) << c.line;
    }
}

TEST_F(ExplorerSettingsTest, AngleListLineIsSplitAtCommas)
{
    ASSERT_TRUE(readLines("EXPLORER_ANGLE_LIST;15,0,15,22.5\r\n"));
    EXPECT_EQ(angles(settings), (std::vector<double>{15, 0, 22.5}));
}

TEST_F(ExplorerSettingsTest, LastLineWithoutLineEndIsRead)
{
    ASSERT_TRUE(readLines("EXPLORER_ICON_SIZE;8\r\nEXPLORER_OBJECT_MEMORY_SIZE;9"));
    EXPECT_EQ(settings.getIconSize(), 8);
    EXPECT_EQ(settings.getObjectMemorySize(), 9);
}

TEST_F(ExplorerSettingsTest, MissingFileIsReportedOnceAndChangesNothing)
{
    settings.setIconSize(6);
    EXPECT_FALSE(settings.readFile(base("nothing")));
    EXPECT_EQ(errors.reports, std::vector<std::string>{"Explorer file not found"});
    EXPECT_EQ(settings.getIconSize(), 6);
}

TEST_F(ExplorerSettingsTest, UnwritableFolderIsReportedAsFailure)
{
    EXPECT_FALSE(settings.writeFile(base("missing/Cmn_expl")));
    EXPECT_EQ(errors.reports, std::vector<std::string>{"Bad line in the explorer file"});
}

TEST_F(ExplorerSettingsTest, WritingReplacesALinkInsteadOfFollowingIt)
{
    writeBytes(dir.file("elsewhere.txt"), "keep");
    ASSERT_EQ(::symlink(dir.file("elsewhere.txt").c_str(), dir.file("cfg/Cmn_expl.xcf").c_str()), 0);
    ASSERT_TRUE(settings.saveStandard());
    EXPECT_EQ(readBytes(dir.file("elsewhere.txt")), "keep");
    EXPECT_EQ(readBytes(dir.file("cfg/Cmn_expl.xcf")).substr(0, 3), "#\r\n");
}

TEST_F(ExplorerSettingsTest, WithoutErrorManagerNothingIsReportedAndResultsStay)
{
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_FALSE(settings.readFile(base("nothing")));
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(ExplorerSettingsTest, CopiesStartEmptyAndAssignmentChangesNothing)
{
    fillLikeFixture(settings);
    zel_XExplorerSys copy(settings);
    EXPECT_EQ(copy.angleList().count(), 0u);
    EXPECT_EQ(copy.getIconSize(), 0);
    TestSettings target;
    target = settings;
    EXPECT_EQ(target.getIconSize(), 3);
    EXPECT_EQ(target.angleList().count(), 0u);
}

TEST(ExplorerSettingsRegistry, UtilityContextHoldsTheRegisteredSettingsWithoutOwningThem)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    EXPECT_EQ(context.explorerSettings(), nullptr);
    {
        TestSettings settings;
        context.setExplorerSettings(&settings);
        EXPECT_EQ(context.explorerSettings(), &settings);
        context.setExplorerSettings(nullptr);
    }
    EXPECT_EQ(context.explorerSettings(), nullptr);
}

}  // namespace zel_XExplorerSys_test
