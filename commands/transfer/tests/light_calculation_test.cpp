// The lighting calculation: the outside program (a script of the test's)
// run with its time limit, its clipboard result read and checked, and the
// luminaires made under the room after the user's choice.
#include "as_built_world.h"

#include "CmdSystem.h"
#include "zel_CalculateLightCmd.h"

#include <chrono>
#include <sys/stat.h>

namespace asbuilttest {
namespace {

const char* const kResult = "Raum 1\r\n"
                            "Berechnungsergebnis\r\n"
                            "12 Leuchten\r\n"
                            "Mittlere Beleuchtungsstaerke:\t500 lx\r\n"
                            "Leuchtendaten\r\n"
                            "Typ: Rasterleuchte RL 4\r\n"
                            "Lampe: T16 28W\r\n"
                            "Lichtstrom 2600 lm\r\n"
                            "-\n-\n-\n-\n"
                            "Abmessungen 1200 mm x 300 mm x 80 mm)\r\n"
                            "Leistung 31 W\r\n";

class LightCalculation : public AsBuiltTest {
protected:
    void SetUp() override
    {
        globalEntries = "RADENO_PATH=" + dir.file("radeno") + "\nRADENO_TIMEOUT=" + timeout + "\n";
        AsBuiltTest::SetUp();
        program(0);
        room = world("ZEL-ROOM");
        // Luminaires are copies of the default object of their type.
        auto* luminaire = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-ILLU"), 2);
        luminaire->setName(zel_UcString(L"default luminaire"));
        luminaire->setPropertyText(vc_String(L"TYPE"), vc_String(L"-"), false);
        luminaire->setPropertyText(vc_String(L"LAMP_TYPE"), vc_String(L"-"), false);
        objects->addDefinitionObject(luminaire);
    }
    // The program: a script that runs for the seconds given.
    void program(int seconds)
    {
        const std::string path = dir.file("radeno/radeno.exe");
        writeFile(path, "#!/bin/sh\nsleep " + std::to_string(seconds) + "\n");
        ::chmod(path.c_str(), 0755);
    }
    std::vector<zel_PropertyObject*> luminaires()
    {
        vc_Collection<zel_PropertyObject> below;
        room->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-ILLU", ";"),
                                      zel_TokenString("", ";"));
        std::vector<zel_PropertyObject*> found;
        for (uint32_t i = 0; i < below.count(); ++i)
            found.push_back(below.at(i));
        return found;
    }
    zel_WorldObject* room = nullptr;
    std::string timeout = "1";
};

// A time limit beyond what the clock can add: the program is waited for, not
// taken as run out at once.
class LightCalculationWithoutLimit : public LightCalculation {
protected:
    void SetUp() override
    {
        timeout = "99999999999";
        LightCalculation::SetUp();
    }
};

TEST_F(LightCalculationWithoutLimit, AHugeTimeLimitWaitsForTheProgram)
{
    core.setClipboardText(win::FromOsPath(kResult));
    view.buttons = {1};
    ASSERT_TRUE(CmdSystem::instance().runCommand("zel_CalculateLightCmd", room, nullptr));
    EXPECT_FALSE(errors.has("did not end within")) << errors.all();
    EXPECT_EQ(luminaires().size(), 12u) << errors.all();
}

TEST_F(LightCalculation, TheResultOnTheClipboardBecomesLuminairesUnderTheRoom)
{
    struct Case {
        const char* what;
        int button;
        std::size_t made;
    };
    const Case cases[] = {{"third button: nothing", 3, 0}, {"rectangular", 1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.setClipboardText(win::FromOsPath(kResult));
        view.buttons = {c.button};
        view.questions.clear();
        ASSERT_TRUE(CmdSystem::instance().runCommand("zel_CalculateLightCmd", room, nullptr));
        EXPECT_EQ(view.questions.size(), 1u);
        const auto made = luminaires();
        ASSERT_EQ(made.size(), c.made) << errors.all();
        for (zel_PropertyObject* luminaire : made) {
            // The line's carriage return is a blank like a tab: it stays at the end.
            EXPECT_EQ(valueOf(luminaire, L"TYPE"), "Rasterleuchte RL 4 ");
            EXPECT_EQ(valueOf(luminaire, L"LAMP_TYPE"), "T16 28W ");
        }
    }
    EXPECT_FALSE(errors.has("could not be started")) << errors.all();
}

TEST_F(LightCalculation, TheResultTextIsReadByItsMarkers)
{
    zel_CalculateLightCmd command(room);
    ASSERT_TRUE(command.readResultText(kResult));
    EXPECT_EQ(command.count(), 12);
    EXPECT_STREQ(command.luminaire().asChar(), "Rasterleuchte RL 4 ");
    EXPECT_STREQ(command.lamp().asChar(), "T16 28W ");
    EXPECT_DOUBLE_EQ(double(command.roomIllumination().value()), 500);
    EXPECT_EQ(narrow(command.roomIllumination().unit().asWChar()), "lx");
    EXPECT_EQ(narrow(command.luminaireHeight().unit().asWChar()), "mm") << "the parenthesis dropped";

    // Text from outside that does not have the program's layout is refused
    // whole, the values stay.
    const std::string longLine(1200, 'x');
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"too many luminaires", "Berechnungsergebnis\n100000\nE = 500 lx\n"},
        {"a negative count", "Berechnungsergebnis\n-3\nE = 500 lx\n"},
        {"a line too long", "Berechnungsergebnis\n2\nE = 500 lx\n" + longLine + "\n"},
        {"no number", "Berechnungsergebnis\n2\nE = nan lx\n"},
        {"a control character", "Leuchtendaten\nTyp: A\x01\nLampe: B\nL 1 lm\n\n\n\n\nA 1 m x 1 m x 1 m\nP 1 W\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(command.readResultText(c.text));
        EXPECT_EQ(command.count(), 12);
    }
    // Without marker lines nothing is read, and nothing is wrong.
    EXPECT_TRUE(command.readResultText("just some text\n"));
    EXPECT_EQ(command.count(), 12);
}

TEST_F(LightCalculation, ABadClipboardTextOrAProgramThatRunsTooLongMakesNothing)
{
    // A refused text.
    core.setClipboardText(L"Berechnungsergebnis\n99999\nE = 1 lx\n");
    view.buttons = {1};
    ASSERT_TRUE(CmdSystem::instance().runCommand("zel_CalculateLightCmd", room, nullptr));
    EXPECT_TRUE(luminaires().empty());
    EXPECT_TRUE(errors.has("is not valid")) << errors.all();

    // The program is stopped after its time; its clipboard is no result.
    program(30);
    core.setClipboardText(win::FromOsPath(kResult));
    view.buttons = {1};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(CmdSystem::instance().runCommand("zel_CalculateLightCmd", room, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(errors.has("did not end within 1 seconds")) << errors.all();
    EXPECT_TRUE(luminaires().empty());
}

TEST_F(LightCalculation, WithoutTheProgramAnEarlierResultIsStillTaken)
{
    std::filesystem::remove(dir.file("radeno/radeno.exe"));
    core.setClipboardText(win::FromOsPath(kResult));
    view.buttons = {2};
    ASSERT_TRUE(CmdSystem::instance().runCommand("zel_CalculateLightCmd", room, nullptr));
    EXPECT_TRUE(errors.has(narrow(zel_LangInterface::langStr(vc_String(L"ERROR_NOEDITOR")).wstr()))) << errors.all();
    EXPECT_EQ(luminaires().size(), 12u) << "round ones from the luminaire type";
}

}  // namespace
}  // namespace asbuilttest
