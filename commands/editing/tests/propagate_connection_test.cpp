// The propagate-connection command: the rules file maps the properties of
// the chosen point's kind onto those of every other point's kind.
#include "copy_assign_world.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "cm_PropagateConnection.h"
#include "vc_EnvironmentScope.h"
#include "zel_ConnectionPoint.h"

#include <filesystem>
#include <memory>

namespace {

using namespace copytest;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class PropagateTest : public Ed4World {
protected:
    void SetUp() override
    {
        Ed4World::SetUp();
        folder = fs::path(testing::TempDir()) / ("propagate_cfg_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        configScope =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"GLOBAL_CFG_PATH"), vc_String(folder.wstring().c_str()));
    }
    void TearDown() override
    {
        configScope.reset();
        fs::remove_all(folder);
        Ed4World::TearDown();
    }
    void withRules()
    {
        fs::copy_file(fs::path(COMMANDS_FIXTURES) / "editing/tests/fixtures/copy_connections.cpr",
                      folder / "copyconn.cpr", fs::copy_options::overwrite_existing);
    }
    zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name, const char* type)
    {
        zel_ConnectionPoint* made = makeIn<zel_ConnectionPoint>(project());
        made->setName(zel_UcString(name));
        made->setType(type);
        owner->addConnectionPoint(made);
        return made;
    }
    static void set(zel_PropertyObject* o, const wchar_t* name, const wchar_t* value)
    {
        o->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::string value(zel_PropertyObject* o, const wchar_t* name)
    {
        return vc_String(o->getPropertyValue(name).wstr().c_str()).asChar();
    }
    int run(std::vector<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : objects)
            list.append(o);
        cm_PropagateConnection command(list);
        return command.run();
    }

    // Whether the user was shown the key's text (not only the error file).
    bool toldUser(const char* key) const
    {
        const std::string text = "message " + std::string(zel_LangInterface::langStr(vc_String(key)).asChar());
        for (const std::string& e : reports.events)
            if (e.rfind(text, 0) == 0)
                return true;
        return false;
    }

    fs::path folder;
    std::unique_ptr<vc_EnvironmentScope> configScope;
};

TEST_F(PropagateTest, TheChosenPointsValuesGoToTheOtherPointsByPosition)
{
    withRules();
    // Pump: an electrical point A, a mechanical B, a hydraulic H, one of no kind X.
    point(pump, L"A", "VCS-CPEL");
    point(pump, L"B", "VCS-CPME");
    point(pump, L"H", "VCS-CPHY");
    point(pump, L"X", "VCS-CPXX");
    // Motor: a point A of its own and a mechanical M.
    point(motor, L"A", "VCS-CPEL");
    point(motor, L"M", "VCS-CPME");
    for (zel_WorldObject* o : {pump, motor})
        for (const wchar_t* name : {L"A_VOLT", L"A_CABLE", L"A_SIDE", L"B_VOLT", L"B_CABLE"})
            set(o, name, L"-");
    set(pump, L"A_VOLT", L"400");
    set(pump, L"A_CABLE", L"K1");
    set(pump, L"A_SIDE", L"left");
    set(motor, L"A_VOLT", L"230");
    set(motor, L"A_CABLE", L"K2");

    chooseRows({"A"});
    EXPECT_EQ(run({pump, motor}), 1);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (Lines{"A", "B", "H", "X", "M"})) << "a name offered once";
    // Each object's own values of the source kind go to its points of other kinds.
    EXPECT_EQ(value(pump, L"B_VOLT"), "400");
    EXPECT_EQ(value(pump, L"B_CABLE"), "K1");
    EXPECT_EQ(value(motor, L"B_VOLT"), "230");
    EXPECT_EQ(value(motor, L"B_CABLE"), "K2");
    EXPECT_EQ(value(pump, L"A_SIDE"), "left") << "untouched";
    EXPECT_FALSE(reports.has("PROPAGATECONNECTION_CONFIG_FILE_NOTFOUND"));
}

TEST_F(PropagateTest, AShortRuleOrAMissingPropertyWritesNothingAndCreatesNothing)
{
    withRules();
    point(pump, L"H", "VCS-CPHY");
    point(pump, L"B", "VCS-CPME");
    point(pump, L"A", "VCS-CPEL");
    set(pump, L"B_VOLT", L"24");
    set(pump, L"A_VOLT", L"-");
    // The hydraulic rule holds only its type code: nothing is copied from H.
    chooseRows({"H"});
    run({pump});
    EXPECT_EQ(value(pump, L"A_VOLT"), "-");
    // From B: A_VOLT gets B_VOLT; A_CABLE, which the pump lacks, is not made.
    chooseRows({"B"});
    run({pump});
    EXPECT_EQ(value(pump, L"A_VOLT"), "24");
    EXPECT_EQ(pump->getStoredProperty(zel_String("A_CABLE")) == nullptr || value(pump, L"A_CABLE").empty(), true);
}

TEST_F(PropagateTest, FailuresAreReported)
{
    // No rules file: reported, the command goes on and writes nothing.
    point(pump, L"A", "VCS-CPEL");
    point(pump, L"B", "VCS-CPME");
    set(pump, L"A_VOLT", L"400");
    set(pump, L"B_VOLT", L"-");
    chooseRows({"A"});
    EXPECT_EQ(run({pump}), 1);
    EXPECT_TRUE(reports.has("PROPAGATECONNECTION_CONFIG_FILE_NOTFOUND"));
    // The point chosen, the user is told why nothing changes, and where the
    // file was looked for.
    EXPECT_TRUE(toldUser("PROPAGATECONNECTION_CONFIG_FILE_NOTFOUND"));
    EXPECT_TRUE(reports.has(vc_String(cm_PropagateConnection::rulesPath().wstr().c_str()).asChar()));
    EXPECT_EQ(value(pump, L"B_VOLT"), "-");

    withRules();
    struct Case {
        const char* what;
        std::vector<zel_PropertyObject*> objects;
        std::vector<std::string> choice;
        bool ok;
        const char* report;
    };
    const Case cases[] = {
        {"no points", {valve}, {}, true, "INFO_NOCONNECTIONPOINTS"},
        {"no objects", {}, {}, true, "INFO_NOCONNECTIONPOINTS"},
        {"cancelled", {pump}, {"A"}, false, nullptr},
    };
    for (const Case& c : cases) {
        reports.events.clear();
        if (!c.choice.empty())
            chooseRows(c.choice, c.ok);
        EXPECT_EQ(run(c.objects), 1) << c.what;
        if (c.report != nullptr)
            EXPECT_TRUE(toldUser(c.report)) << c.what;
        else
            EXPECT_TRUE(reports.events.empty()) << c.what;
        EXPECT_EQ(value(pump, L"B_VOLT"), "-") << c.what;
    }
}

TEST_F(PropagateTest, TheInformationLayerReachesItByName)
{
    withRules();
    point(pump, L"A", "VCS-CPEL");
    point(pump, L"B", "VCS-CPME");
    set(pump, L"A_VOLT", L"690");
    set(pump, L"B_VOLT", L"-");
    chooseRows({"A"});
    vc_Collection<zel_PropertyObject> objects;
    objects.append(pump);
    EXPECT_TRUE(ow_GlobalContext::instance().cmdSystem()->runCommand("cm_PropagateConnection", nullptr, &objects));
    EXPECT_EQ(value(pump, L"B_VOLT"), "690");
}

}  // namespace
