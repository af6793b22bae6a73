// The roll import: zones, segments and rolls below a roll plan from a roll
// file, found again on a second import instead of doubled.
#include "transfer_world.h"

#include "CmdSystem.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_RollImportCmd.h"

namespace roll_import_test {

using namespace transfertest;

class RollImport : public TransferWorld {
protected:
    void SetUp() override
    {
        TransferWorld::SetUp();
        defaultObject("WUB-BEND");
        defaultObject("WUB-DIRC");
        defaultObject("WUB-SEGM", {{L"SEGNR", L""}});
        for (const char* type : {"WUB-ROLL", "WUB-GUID"})
            defaultObject(type, {{L"ROLLSEGNR", L""},
                                 {L"ROLLTYPE", L""},
                                 {L"DRIVETYPE", L""},
                                 {L"DIAMETER", L""},
                                 {L"POSITION_X", L""},
                                 {L"POSITION_Y", L""},
                                 {L"POS_INPUT", L""}});
        plan = worldIn(project, "WUB-RPLN");
    }
    std::vector<std::string> rolls()
    {
        return tree(plan, {L"SEGNR", L"ROLLSEGNR", L"ROLLTYPE", L"DRIVETYPE", L"DIAMETER", L"POSITION_X", L"POSITION_Y",
                           L"POS_INPUT"});
    }
    int import(const std::string& path)
    {
        zel_RollImportCmd command(plan);
        command.fileName = zel_UcString(vc_String(path.c_str()).wstr().c_str());
        return command.importFile();
    }
    zel_PropertyObject* plan = nullptr;
};

TEST_F(RollImport, BuildsTheTreeAndASecondImportAddsNothing)
{
    const std::string file = fixture("roll_plan.rg2");
    ASSERT_EQ(import(file), 0);
    // Magnitudes of the test types (which have no definitions) as the
    // model's numbers: "250,5" read with a comma, "---" as no value.
    const std::string z = "00000000000000000000";
    const std::vector<std::string> expected = {
        "WUB-BEND WUB-BEND",
        "  WUB-SEGM WUB-SEGM SEGNR=1",
        "    WUB-ROLL WUB-ROLL ROLLSEGNR=1 ROLLTYPE=R200 DRIVETYPE=MOTOR DIAMETER=250.5" + z.substr(1) +
            " POSITION_X=100." + z + " POSITION_Y=-20." + z + " POS_INPUT=I",
        "    WUB-ROLL WUB-ROLL ROLLSEGNR=2 ROLLTYPE=R200 DRIVETYPE=FREE DIAMETER=250." + z + " POSITION_X=350." + z +
            " POSITION_Y=999999999." + z + " POS_INPUT=I",
        "WUB-DIRC WUB-DIRC",
        "  WUB-SEGM WUB-SEGM SEGNR=7",
        "    WUB-ROLL WUB-ROLL ROLLSEGNR=1 ROLLTYPE=WUB-ROLL DRIVETYPE=FREE DIAMETER=180." + z + " POSITION_X=1200.5" +
            z.substr(1) + " POSITION_Y=0." + z + " POS_INPUT=I",
        "    WUB-ROLL WUB-ROLL ROLLSEGNR=2 POS_INPUT=I",
    };
    EXPECT_EQ(rolls(), expected);

    // Field 4 ("WUB-ROLL") and field 5 ("R200") differ on the first lines:
    // the rolls are found by what the import wrote, not doubled.
    ASSERT_EQ(import(file), 0);
    EXPECT_EQ(rolls(), expected);
}

TEST_F(RollImport, ARollOfItsOwnTypeIsFoundAgain)
{
    const std::string file = writeFile("own.rg2", "BIEGEZONE;3;1;WUB-GUID;G1;FREE;90;0;0\r\n"
                                                  "BIEGEZONE;3;1;WUB-NONE;G2;FREE;90;0;0\r\n");
    ASSERT_EQ(import(file), 0);
    ASSERT_EQ(import(file), 0);
    const std::vector<std::string> lines = rolls();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 24), "    WUB-GUID WUB-GUID RO") << "made with the type of field 4";
    EXPECT_EQ(lines[3].substr(0, 24), "    WUB-ROLL WUB-ROLL RO") << "an unknown type gives a WUB-ROLL";
}

TEST_F(RollImport, ZoneChoice)
{
    const struct {
        const char* what;
        std::vector<const char*> zonesBefore;
        const char* kind;
        std::size_t segments;  // made below the first zone afterwards
    } cases[] = {
        {"a kind neither zone: the plan's one sub object serves", {"WUB-DIRC"}, "SOMEZONE", 1},
        {"a kind neither zone, no sub object: nothing", {}, "SOMEZONE", 0},
        {"two zones of the kind: nothing", {"WUB-BEND", "WUB-BEND"}, "BIEGEZONE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plan = worldIn(project, "WUB-RPLN");
        for (const char* type : c.zonesBefore)
            plan->addSubObject(worldIn(project, type), ow_LinkKind::STRUCTURE);
        ASSERT_EQ(import(writeFile("zone.rg2", std::string(c.kind) + ";1;1;WUB-ROLL;R;F;1;2;3\n")), 0);
        const std::vector<zel_PropertyObject*> zones = subs(plan);
        EXPECT_EQ(zones.size(), c.zonesBefore.size());
        EXPECT_EQ(zones.empty() ? 0u : subs(zones[0]).size(), c.segments);
    }
}

// A session in which nothing has needed the object manager yet: the import
// finds the stored one and builds the tree with it.
TEST_F(RollImport, TheImportFindsTheStoredObjectManager)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    ASSERT_EQ(import(fixture("roll_plan.rg2")), 0);
    EXPECT_EQ(subs(plan).size(), 2u);
    EXPECT_EQ(ow_GlobalContext::instance().objectManager(), manager);
}

TEST_F(RollImport, TheCommandAsksForTheFile)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    core.script().answer(0);
    commands->runCommand("zel_RollImportCmd", plan, nullptr);
    EXPECT_TRUE(subs(plan).empty()) << "cancelled: nothing read";

    core.script().answerText(1, vc_String(fixture("roll_plan.rg2").c_str()).wstr());
    commands->runCommand("zel_RollImportCmd", plan, nullptr);
    EXPECT_EQ(subs(plan).size(), 2u);

    // A chosen file that cannot be read (gone since the choice, or not
    // readable by the user) is told in a box naming it.
    struct Boxes : zel_InfoSystemManager {
        Boxes() : zel_InfoSystemManager(false) {}
        int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
        {
            std::wstring text = std::wstring(caption) + L"|" + format;
            for (const zel_MessageArgs::Arg& arg : args.values())
                text += L"|" + arg.text;
            shown.push_back(text);
            return 1;
        }
        std::vector<std::wstring> shown;
    } boxes;
    zel_InfoManager* before = giu_GuiContext::instance().mainView();
    giu_GuiContext::instance().setMainView(&boxes);
    const std::wstring missing = vc_String(dir.file("missing.rg2").c_str()).wstr();
    zel_RollImportCmd command(plan);
    command.fileName = zel_UcString(missing.c_str());
    EXPECT_EQ(command.importFile(), 1) << "a file that cannot be opened ends the command";
    giu_GuiContext::instance().setMainView(before);
    EXPECT_EQ(subs(plan).size(), 2u) << "nothing more read";
    const auto lang = [](const wchar_t* key) { return zel_LangInterface::langStr(key).wstr(); };
    EXPECT_EQ(boxes.shown, std::vector<std::wstring>{lang(L"MENU_IMPORTROLLS") + L"|%s\n%s|" + lang(L"ERROR_FILEOPEN") +
                                                     L"|" + missing});
}

}  // namespace roll_import_test
