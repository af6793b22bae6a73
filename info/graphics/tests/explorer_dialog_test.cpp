// The explorer settings dialog on the headless core: what binding shows, what
// OK writes back, the angle sets, the cursor toggles and scroll bars, the
// changes that stay after cancel, and saving and loading the standard.

#include "zel_XExplorerInfo.h"

#include "info_test_support.h"

#include "kit.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_TokenString.h"
#include "zel_XExplorerSys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace explorer_dialog_test {

// The explorer's settings as an explorer would start them.
class TestSettings : public zel_XExplorerSys {
public:
    TestSettings()
    {
        setCrosshairMode(1);
        setSnapBoxRange(6);
        setIconSize(4);
        setObjectMemorySize(8);
        setStepDistance(2.5);
        setObjectSnapModes(kEndpointSnap | kNearSnap | kUseVskrInsPoint);
        setClineModes(kOrthoPoints | kParallel);
        setConfigOptions(kExplorerOn | kSmartWindow);
        setAngleList(zel_TokenString("0;15;30;45;60;90;22.5", ";"));
    }
};

std::vector<double> angles(const zel_XExplorerSys& settings)
{
    std::vector<double> values;
    for (uint32_t i = 0; i < settings.angleList().count(); ++i)
        values.push_back(double(*settings.angleList().at(i)));
    return values;
}

class ExplorerDialogTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        ::mkdir(dir.file("cfg").c_str(), 0755);
        useLayouts(infotest::layerLayouts());
        ow_UtilityContext::instance().setExplorerSettings(settings.get());
        dialog = std::make_unique<zel_XExplorerInfo>();
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setExplorerSettings(nullptr);
        dialog.reset();
        settings.reset();
        InfoTest::TearDown();
    }
    std::string extraIni() const override
    {
        return "CONFIG_PATH=" + dir.file("cfg") + "\nROOT_PATH=" + dir.file("root") + "\n";
    }

    // Runs the dialog with the steps, then OK (or cancel).
    void run(const std::function<void()>& steps, bool ok = true)
    {
        core.script().then([&, steps, ok] {
            steps();
            if (ok)
                dialog->okPressed();
            else
                dialog->cancelPressed();
        });
        EXPECT_EQ(dialog->open(settings.get()), settings.get());
        EXPECT_TRUE(core.script().empty()) << "the dialog ran";
    }
    VCheckBox* box(const wchar_t* name) { return kit_cast<VCheckBox>(dialog->findControl(vc_String(name))); }
    bool checked(const wchar_t* name) { return box(name) != nullptr && box(name)->isChecked(); }
    void click(const wchar_t* name)
    {
        ASSERT_TRUE(core.click(dialog->findControl(vc_String(name))->handle())) << vc_String(name).asChar();
    }
    void set(const wchar_t* name, bool on)
    {
        if (checked(name) != on)
            click(name);
    }
    VScrollBar* bar(const wchar_t* name) { return kit_cast<VScrollBar>(dialog->findControl(vc_String(name))); }
    std::wstring addAngleText() { return kit_cast<VEditLine>(dialog->findControl(vc_String(L"expaddangle")))->text(); }
    zel_SldView* slide(const wchar_t* name) { return kit_cast<zel_SldView>(dialog->findControl(vc_String(name))); }
    std::wstring slideFile(const wchar_t* name) { return std::wstring(slide(name)->fileName().asWChar()); }
    std::wstring inRoot(const std::wstring& name) const
    {
        return vc_String(dir.file("root").c_str()).wstr() + L"\\Slides\\" + name;
    }

    std::unique_ptr<TestSettings> settings = std::make_unique<TestSettings>();
    std::unique_ptr<zel_XExplorerInfo> dialog;  // made once the layouts are in place
};

TEST_F(ExplorerDialogTest, BindingShowsEverySetting)
{
    run([&] {
        EXPECT_TRUE(checked(L"expsmallcursor")) << "crosshair mode 1 is the small cursor";
        EXPECT_FALSE(checked(L"expbigcursor"));
        EXPECT_EQ(slideFile(L"expcurslide"), inRoot(L"cursor3.sld"));
        EXPECT_EQ(slideFile(L"expiconslide"), inRoot(L"icon.sld"));
        for (const wchar_t* on :
             {L"expangle15", L"expangle30", L"expangle45", L"expangle90", L"expendpoint", L"expnear",
              L"expusevskrinspoint", L"exporthopoints", L"expparallel", L"explorerswitch", L"usesmartwindow"})
            EXPECT_TRUE(checked(on)) << vc_String(on).asChar();
        for (const wchar_t* off : {L"expmidpoint", L"expintersection", L"exppointsonlines", L"expiconswitch",
                                   L"explastangleswitch", L"expstepswitch"})
            EXPECT_FALSE(checked(off)) << vc_String(off).asChar();
        EXPECT_EQ(addAngleText(), L"22.5;");
        EXPECT_EQ(bar(L"expcursorscroll")->value(), 6);
        EXPECT_EQ(bar(L"expcursorscroll")->maximum(), 10);
        EXPECT_EQ(bar(L"expiconscroll")->value(), 4);
        EXPECT_EQ(bar(L"expmemoryscroll")->value(), 8);
        EXPECT_EQ(bar(L"expmemoryscroll")->maximum(), 20);
        EXPECT_EQ(slide(L"expcurslide")->zoom(), 4) << "the preview's step is 10 less the snap box";
        EXPECT_DOUBLE_EQ(double(kit_cast<zel_StepLine>(dialog->findControl(vc_String(L"expstep")))->getValue()), 2.5);
    });
}

TEST_F(ExplorerDialogTest, AnglesShowAsTheirBoxesAndTheRestAsText)
{
    const struct {
        const char* angles;
        std::vector<bool> boxes;  // 15, 30, 45, 90
        const wchar_t* text;
    } cases[] = {
        {"0;30", {false, true, false, false}, L""},
        {"10", {false, false, false, false}, L"10.;"},
        {"0;180;345;7.5;90", {false, false, false, true}, L"7.5;"},
    };
    for (const auto& c : cases) {
        settings->setAngleList(zel_TokenString(c.angles, ";"));
        dialog = std::make_unique<zel_XExplorerInfo>();
        run(
            [&] {
                EXPECT_EQ((std::vector<bool>{checked(L"expangle15"), checked(L"expangle30"), checked(L"expangle45"),
                                             checked(L"expangle90")}),
                          c.boxes)
                    << c.angles;
                EXPECT_EQ(addAngleText(), c.text) << c.angles;
            },
            false);
    }
}

TEST_F(ExplorerDialogTest, OkTakesTheAngleSetsAndTheFurtherAngles)
{
    const struct {
        std::vector<bool> boxes;  // 15, 30, 45, 90
        const wchar_t* text;
        std::vector<double> expected;
    } cases[] = {
        {{false, false, true, false}, L"", {0, 45, 90, 135}},
        {{false, false, false, false}, L"22.5", {22.5}},
        {{false, false, false, false}, L"", {}},
        {{false, true, false, true}, L"7.5;30", {7.5, 30, 0, 60, 90, 120, 150}},
    };
    for (const auto& c : cases) {
        dialog = std::make_unique<zel_XExplorerInfo>();
        run([&] {
            const wchar_t* names[] = {L"expangle15", L"expangle30", L"expangle45", L"expangle90"};
            for (int i = 0; i < 4; ++i)
                box(names[i])->setChecked(c.boxes[i]);
            kit_cast<VEditLine>(dialog->findControl(vc_String(L"expaddangle")))->setText(c.text);
        });
        EXPECT_EQ(angles(*settings), c.expected) << vc_String(c.text).asChar();
    }
}

TEST_F(ExplorerDialogTest, OkStoresWhatTheControlsShowAndReopeningShowsIt)
{
    run([&] {
        set(L"expmidpoint", true);
        set(L"expendpoint", false);
        set(L"expintersection", true);
        set(L"expappintersection", false);  // one bit: the later box wins
        set(L"exppointsonlines", true);
        set(L"expparallel", false);
        set(L"expiconswitch", true);
        set(L"expstepswitch", true);
        set(L"usesmartwindow", false);
        set(L"expusevskrinspoint", false);
        click(L"expbigcursor");
        ASSERT_TRUE(core.scroll(bar(L"expcursorscroll")->handle(), 9));
        ASSERT_TRUE(core.scroll(bar(L"expiconscroll")->handle(), 3));
        kit_cast<zel_StepLine>(dialog->findControl(vc_String(L"expstep")))->setValue(zel_Float(4.0));
        box(L"expangle15")->setChecked(true);
        box(L"expangle30")->setChecked(false);
        box(L"expangle45")->setChecked(false);
        box(L"expangle90")->setChecked(false);
    });
    EXPECT_TRUE(settings->isMidpointSnap());
    EXPECT_FALSE(settings->isEndpointSnap());
    EXPECT_FALSE(settings->isIntersectionSnap());
    EXPECT_TRUE(settings->isPointsOnLines());
    EXPECT_FALSE(settings->isParallel());
    EXPECT_TRUE(settings->isIconOn());
    EXPECT_TRUE(settings->isStepOn());
    EXPECT_EQ(settings->testConfigOptions(zel_XExplorerSys::kSmartWindow), 0u);
    EXPECT_FALSE(settings->isUseVskrInsPoint());
    EXPECT_EQ(settings->getCrosshairMode(), 2);
    EXPECT_EQ(settings->getSnapBoxRange(), 9);
    EXPECT_EQ(settings->getIconSize(), 3);
    EXPECT_DOUBLE_EQ(settings->getStepDistance(), 4.0);

    dialog = std::make_unique<zel_XExplorerInfo>();
    run(
        [&] {
            EXPECT_TRUE(checked(L"expmidpoint"));
            EXPECT_FALSE(checked(L"expintersection")) << "shows the bit the apparent intersection left";
            EXPECT_FALSE(checked(L"expappintersection"));
            EXPECT_TRUE(checked(L"expbigcursor"));
            EXPECT_TRUE(checked(L"expiconswitch"));
            for (const wchar_t* angle : {L"expangle15", L"expangle30", L"expangle45", L"expangle90"})
                EXPECT_TRUE(checked(angle)) << "the 15 set holds the others";
            EXPECT_EQ(addAngleText(), L"22.5;") << "the further angle stays, once";
        },
        false);
}

TEST_F(ExplorerDialogTest, HandlersCheckTheLargerSetsAndKeepOneCursor)
{
    run(
        [&] {
            for (const wchar_t* angle : {L"expangle15", L"expangle30", L"expangle45", L"expangle90"})
                box(angle)->setChecked(false);
            click(L"expangle15");
            EXPECT_TRUE(checked(L"expangle30") && checked(L"expangle45") && checked(L"expangle90"));
            click(L"expangle15");
            EXPECT_FALSE(checked(L"expangle15"));
            EXPECT_TRUE(checked(L"expangle30")) << "unchecking changes no other box";
            box(L"expangle90")->setChecked(false);
            click(L"expangle30");
            click(L"expangle30");
            EXPECT_TRUE(checked(L"expangle90"));

            click(L"expnorcursor");
            EXPECT_EQ(
                std::vector<bool>({checked(L"expbigcursor"), checked(L"expnorcursor"), checked(L"expsmallcursor")}),
                std::vector<bool>({false, true, false}));
            EXPECT_EQ(slideFile(L"expcurslide"), inRoot(L"cursor2.sld"));
            click(L"expnorcursor");
            EXPECT_TRUE(checked(L"expnorcursor")) << "a second click keeps the choice";
            click(L"expsmallcursor");
            EXPECT_EQ(dialog->cursorKind(), 1);
            EXPECT_FALSE(checked(L"expnorcursor"));

            click(L"expselectall1");
            for (const wchar_t* snap : {L"expendpoint", L"expmidpoint", L"expintersection", L"expappintersection",
                                        L"expperpendicular", L"expcenter", L"expquadrant", L"exptangent",
                                        L"expinsertion", L"exppoint", L"exprectangle", L"expnear", L"expparallel"})
                EXPECT_TRUE(checked(snap)) << vc_String(snap).asChar();
            EXPECT_FALSE(checked(L"exppointsonlines"));
            click(L"expdelselection1");
            EXPECT_FALSE(checked(L"expendpoint") || checked(L"expparallel"));
            click(L"expselectall2");
            EXPECT_TRUE(checked(L"exporthopoints") && checked(L"exppointsonlines") && checked(L"exparccenter") &&
                        checked(L"exphelppolarswitch"));
            click(L"expdelselection2");
            EXPECT_FALSE(checked(L"exporthopoints") || checked(L"exphelppolarswitch"));

            for (const auto& [position, step] : {std::pair{10, 0}, std::pair{2, 8}}) {
                ASSERT_TRUE(core.scroll(bar(L"expcursorscroll")->handle(), position));
                EXPECT_EQ(slide(L"expcurslide")->zoom(), step);
            }
            ASSERT_TRUE(core.scroll(bar(L"expiconscroll")->handle(), 7));
            EXPECT_EQ(slide(L"expiconslide")->zoom(), 3);
        },
        false);
}

TEST_F(ExplorerDialogTest, CancelKeepsTheMemorySizeTheBarSetButNothingElse)
{
    run(
        [&] {
            ASSERT_TRUE(core.scroll(bar(L"expmemoryscroll")->handle(), 15));
            click(L"expmidpoint");
            ASSERT_TRUE(core.scroll(bar(L"expcursorscroll")->handle(), 9));
        },
        false);
    EXPECT_EQ(settings->getObjectMemorySize(), 15);
    EXPECT_FALSE(settings->isMidpointSnap());
    EXPECT_EQ(settings->getSnapBoxRange(), 6);
}

TEST_F(ExplorerDialogTest, TheStandardIsSavedFromTheDialogAndLoadedBackIntoIt)
{
    run(
        [&] {
            click(L"expmidpoint");
            click(L"expbigcursor");
            click(L"expnewstandard");
        },
        false);
    EXPECT_TRUE(settings->isMidpointSnap()) << "saving applies the dialog";
    const std::string file = wintest::readBytes(dir.file("cfg/Cmn_expl.xcf"));
    EXPECT_NE(file.find("EXPLORER_CROSSHAIR_MODE;2\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("EXPLORER_ANGLE_LIST;22.5,0.,15.,30.,45.,60.,75.,90.,105.,120.,135.,150.,165.\r\n"),
              std::string::npos)
        << file;

    settings->setMidpointSnap(false);
    settings->setCrosshairMode(0);
    settings->setAngleList(zel_TokenString("5", ";"));
    dialog = std::make_unique<zel_XExplorerInfo>();
    run(
        [&] {
            EXPECT_FALSE(checked(L"expmidpoint"));
            click(L"expgetstandard");
            EXPECT_TRUE(checked(L"expmidpoint")) << "the loaded standard is shown";
            EXPECT_TRUE(checked(L"expbigcursor"));
            EXPECT_TRUE(checked(L"expangle15"));
            EXPECT_EQ(addAngleText(), L"22.5;");
        },
        false);
    EXPECT_TRUE(settings->isMidpointSnap()) << "loading stays after cancel";
    EXPECT_EQ(settings->getCrosshairMode(), 2);
}

TEST_F(ExplorerDialogTest, WithoutSettingsNothingIsShownAndTheStandardButtonsDoNothing)
{
    EXPECT_EQ(dialog->open(nullptr), nullptr);
    ow_UtilityContext::instance().setExplorerSettings(nullptr);
    core.script().then([&] {
        click(L"expnewstandard");
        click(L"expgetstandard");
        dialog->cancelPressed();
    });
    EXPECT_EQ(dialog->open(settings.get()), settings.get());
    EXPECT_FALSE(wintest::readBytes(dir.file("cfg/Cmn_expl.xcf")).size() > 0);
}

}  // namespace explorer_dialog_test
