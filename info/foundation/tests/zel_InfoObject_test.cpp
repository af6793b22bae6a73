// The information object: a layout opened by name with its standard
// controls, the frame correction, modal runs ended by OK, cancel, the close
// box and Enter, a missing or broken layout, and the remembered centre.

#include "info_test_support.h"

#include "SimulatedCadHost.h"
#include "giu_GuiContext.h"
#include "ow_UtilityContext.h"
#include "zel_SheetButton.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using infotest::InfoTest;
using infotest::RecordingInfoObject;

class InfoObjectTest : public InfoTest {
protected:
    // The "Standard" layout loaded and its standard controls bound.
    void open(RecordingInfoObject& dialog, const wchar_t* layout = L"Standard")
    {
        dialog.loadDialog(L"test.vrf", layout);
        ASSERT_NE(dialog.loadedDialog(), nullptr);
        dialog.bindStandardControls(nullptr);
    }
};

TEST_F(InfoObjectTest, ALayoutOpensByNameWithItsStandardControls)
{
    RecordingInfoObject dialog;
    EXPECT_EQ(dialog.wasAccepted(), 1) << "a new object counts as accepted until it is bound or run";
    EXPECT_EQ(dialog.findControl(L"okbutton"), nullptr) << "nothing loaded yet";
    dialog.loadDialog(L"test.vrf", L"Standard");
    EXPECT_EQ(dialog.loadedDialog(), &dialog);
    EXPECT_EQ(dialog.text(), L"Test dialog") << "the caption from the dialog's tag";
    EXPECT_EQ(dialog.currentSheet(), 0) << "loading ends with sheet 0";

    dialog.bindStandardControls(nullptr);
    EXPECT_EQ(dialog.wasAccepted(), 0);
    EXPECT_EQ(dialog.wasCancelled(), 0);
    EXPECT_EQ(dialog.calls, "fill;");
    ASSERT_NE(dialog.okButton(), nullptr);
    EXPECT_EQ(dialog.okButton()->name(), L"okbutton") << "renamed to the first word of its tag";
    EXPECT_EQ(dialog.okButton()->text(), L"OK");
    EXPECT_NE(dialog.cancelButton(), nullptr);
    EXPECT_NE(dialog.helpButton(), nullptr);
    EXPECT_NE(dialog.printRtfButton(), nullptr);
    EXPECT_EQ(dialog.helpControl(), dialog.findControl(L"help"));
    EXPECT_NE(dialog.helpLine(), nullptr);
    EXPECT_TRUE(dialog.helpLine()->isReadOnly());
    EXPECT_EQ(dialog.rtfFile(), vc_String(L"list.rtf"));
    EXPECT_EQ(dialog.helpFile(), vc_String(L"voduzu"));
    EXPECT_EQ(dialog.findControl(L"missing"), nullptr);
    EXPECT_EQ(dialog.findControl(L"okbutton")->background(), giu_faceBrush);

    // The standard controls follow the dialog's size by their rules.
    std::vector<std::wstring> ruled;
    for (std::uint32_t i = 0; i < dialog.resizeRules().count(); ++i)
        ruled.push_back(dialog.resizeRules().at(i)->control->name());
    EXPECT_EQ(ruled, (std::vector<std::wstring>{L"helpbutton", L"cancelbutton", L"okbutton", L"printrtffile", L"help",
                                                L"", L"", L"dialogshade"}))
        << "the help line and the hint box have no names";

    // A push button labelled "&Apply" answers Alt+A.
    VWindow* apply = dialog.findControl(L"apply");
    ASSERT_NE(apply, nullptr);
    bool registered = false;
    for (const VAccelerator& accelerator : dialog.accelerators())
        registered |= accelerator.target == apply && accelerator.key == ('A' | 0x1000);
    EXPECT_TRUE(registered);
    EXPECT_EQ(zel_InfoObject::accelKey(L"no accelerator"), 0);
    EXPECT_EQ(zel_InfoObject::accelKey(L"end &"), 0);
    EXPECT_EQ(zel_InfoObject::accelKey(L"Save &as"), 'a' | 0x1000);
}

TEST_F(InfoObjectTest, TheLayoutsFrameIsCorrectedForTheWindowFrame)
{
    struct Case {
        const char* what;
        const wchar_t* layout;
        const char* oldSize;  // OLD_CPPDLG_SIZE, null when unset
        int captionButton;
        VFrame frame;
        int hostKind = -1;  // -1: no CAD host attached
        double release = 0.0;
    };
    const Case cases[] = {
        {"a sizing border grows by twice frame and border", L"Standard", nullptr, 18, {100, 100, 410, 310}},
        {"any value but ON corrects", L"Standard", "OFF", 18, {100, 100, 410, 310}},
        {"OLD_CPPDLG_SIZE ON keeps the kit's size", L"Standard", "ON", 18, {100, 100, 400, 300}},
        {"a caption height other than 18 with a tag of two words", L"Standard", "ON", 22, {100, 100, 400, 304}},
        {"a tag of one word: no caption correction, no border", L"Plain", nullptr, 22, {0, 0, 200, 100}},
        {"a diagram host from release 15 corrects despite ON", L"Standard", "ON", 18, {100, 100, 410, 310}, 1, 15.0},
        {"an older diagram host keeps ON", L"Standard", "ON", 18, {100, 100, 400, 300}, 1, 14.5},
        {"a host of another kind keeps ON", L"Standard", "ON", 18, {100, 100, 400, 300}, 0, 24.0},
    };
    struct ReleaseHost : zel_XCadEvent {
        double release = 0.0;
        double mapLength(double length) override { return length; }
        double hostRelease() override { return release; }
    } host;
    for (const Case& c : cases) {
        host.setHostKind(c.hostKind);
        host.release = c.release;
        ow_UtilityContext::instance().setCadApplication(c.hostKind >= 0 ? &host : nullptr);
        wintest::ScopedEnv oldSize("OLD_CPPDLG_SIZE", c.oldSize ? std::optional<std::string>(c.oldSize) : std::nullopt);
        ui::Metrics metrics;
        metrics.captionButton = c.captionButton;
        core.setMetrics(metrics);
        RecordingInfoObject dialog;
        dialog.loadDialog(L"test.vrf", c.layout);
        EXPECT_EQ(dialog.frame(), c.frame) << c.what;
    }
    ow_UtilityContext::instance().setCadApplication(nullptr);
}

TEST_F(InfoObjectTest, TheModalRunEndsByOkCancelCloseBoxOrEnter)
{
    struct Case {
        const char* what;
        std::function<void(RecordingInfoObject&)> end;
        std::string calls;  // after the binding's fill
        int accepted;
        int cancelled;
    };
    const Case cases[] = {
        {"OK applies once and accepts",
         [&](RecordingInfoObject& d) { ASSERT_TRUE(core.click(d.okButton()->handle())); }, "apply;", 1, 0},
        {"cancel applies nothing", [&](RecordingInfoObject& d) { ASSERT_TRUE(core.click(d.cancelButton()->handle())); },
         "", 0, 1},
        {"the close box applies nothing", [&](RecordingInfoObject& d) { ASSERT_TRUE(core.requestClose(d.handle())); },
         "", 0, 1},
        {"Enter applies, fills and closes, applying once",
         [&](RecordingInfoObject& d) { ASSERT_TRUE(core.pressEnter(d.handle())); }, "apply;fill;", 1, 0},
        {"Escape closes as the close box does",
         [&](RecordingInfoObject& d) { ASSERT_TRUE(core.pressEscape(d.handle())); }, "", 0, 1},
    };
    for (const Case& c : cases) {
        RecordingInfoObject dialog;
        open(dialog);
        dialog.calls.clear();
        core.script().then([&] {
            EXPECT_FALSE(dialog.isHidden()) << c.what;
            EXPECT_EQ(dialog.wasAccepted(), 0) << c.what;
            c.end(dialog);
        });
        dialog.showModal();
        EXPECT_EQ(dialog.calls, c.calls) << c.what;
        EXPECT_EQ(dialog.wasAccepted(), c.accepted) << c.what;
        EXPECT_EQ(dialog.wasCancelled(), c.cancelled) << c.what;
        EXPECT_TRUE(dialog.isHidden()) << c.what;
        EXPECT_FALSE(VNotifier::instance().hasModalStack()) << c.what;
    }
}

TEST_F(InfoObjectTest, TheDialogRunsAgainAfterItsFirstRun)
{
    RecordingInfoObject dialog;
    open(dialog);
    core.script().then([&] { core.click(dialog.okButton()->handle()); });
    dialog.showModal();
    core.script().then([&] { core.requestClose(dialog.handle()); });
    dialog.showModal();
    EXPECT_EQ(dialog.wasAccepted(), 0);
    EXPECT_EQ(dialog.wasCancelled(), 1);
}

TEST_F(InfoObjectTest, AMissingLayoutIsReportedWhenTheDialogRuns)
{
    for (const wchar_t* file : {L"nothere.vrf", L"test.vrf"}) {
        RecordingInfoObject dialog;
        dialog.loadDialog(file, L"NoSuchLayout");
        EXPECT_EQ(dialog.loadedDialog(), nullptr);
        EXPECT_EQ(dialog.findControl(L"okbutton"), nullptr);
        dialog.bindStandardControls(nullptr);
        core.script().answer(ui::kAnswerOk);
        EXPECT_EQ(dialog.showModal(), ui::kAnswerOk);
        ASSERT_FALSE(core.messageBoxes().empty());
        EXPECT_EQ(core.messageBoxes().back().caption, L"ERROR!");
        EXPECT_EQ(core.messageBoxes().back().text, L"The dialog cannot be loaded");
    }
    EXPECT_EQ(errorFile().find("nothere"), std::string::npos) << "a missing file is not written to the error file";
}

TEST_F(InfoObjectTest, ABrokenLayoutFileIsReportedWithItsLine)
{
    RecordingInfoObject dialog;
    dialog.loadDialog(L"broken.vrf", L"Broken");
    EXPECT_EQ(dialog.loadedDialog(), nullptr);
    EXPECT_NE(errorFile().find("broken.vrf:3: the height is not a whole number"), std::string::npos) << errorFile();
}

TEST_F(InfoObjectTest, TheNextDialogOpensWhereTheLastOneClosed)
{
    core.setScreens({ui::Rect{0, 0, 1920, 1080}});
    RecordingInfoObject first;
    open(first);
    EXPECT_EQ(zel_InfoObject::lastCentre(), std::make_pair(960, 540)) << "the first one centres on the screen";
    first.move(VFrame{100, 200, 410, 310});
    first.close();
    EXPECT_EQ(zel_InfoObject::lastCentre(), std::make_pair(305, 355));

    RecordingInfoObject second;
    open(second, L"Plain");
    EXPECT_EQ(second.frame(), (VFrame{205, 305, 200, 100}));

    // A top below 1 becomes 0; the left one stays.
    zel_InfoObject::setLastCentre(50, 20);
    RecordingInfoObject third;
    open(third, L"Plain");
    EXPECT_EQ(third.frame(), (VFrame{-50, 0, 200, 100}));
}

TEST_F(InfoObjectTest, WithoutACadHostTheDialogsStayOnTheScreen)
{
    RecordingInfoObject dialog;
    open(dialog);
    dialog.disableOtherWindows();
    EXPECT_EQ(dialog.enableOtherWindows(), 0);
    EXPECT_TRUE(core.script().empty()) << "no new modal run";
}

// Inside a CAD host every modal run locks the host's interface and disables its window until the
// dialog is closed, however it closes: by the user, from inside a dialog opened by the dialog (the host
// window stays disabled until the outer one closes), or by a failure that leaves the run.
TEST_F(InfoObjectTest, AModalRunInsideAHostTakesTheHostsWindowUntilTheDialogCloses)
{
    SimulatedCadHost host;
    host.attach();
    const auto taken = [&] { return !host.hostWindowEnabled() && host.interfaceLocks() == 1; };
    const auto givenBack = [&] { return host.hostWindowEnabled() && host.interfaceLocks() == 0; };

    RecordingInfoObject dialog;
    open(dialog);
    bool takenWhileShown = false;
    core.script().then([&] {
        takenWhileShown = taken();
        ASSERT_TRUE(core.click(dialog.okButton()->handle()));
    });
    dialog.showModal();
    EXPECT_TRUE(takenWhileShown) << "the host window was not disabled while the dialog ran";
    EXPECT_TRUE(givenBack());
    EXPECT_EQ(host.events(), (std::vector<std::string>{"lockHostInterface", "enableHostWindow 1", "enableHostWindow 0",
                                                       "unlockHostInterface"}));

    host.clearEvents();
    RecordingInfoObject inner;
    open(inner, L"Plain");
    bool takenAfterInner = false;
    core.script().then([&] {
        core.script().then([&] { ASSERT_TRUE(core.requestClose(inner.handle())); });
        inner.showModal();
        takenAfterInner = !host.hostWindowEnabled() && host.interfaceLocks() == 1;
        ASSERT_TRUE(core.requestClose(dialog.handle()));
    });
    dialog.showModal();
    EXPECT_TRUE(takenAfterInner) << "the inner dialog gave the host its window while the outer one ran";
    EXPECT_TRUE(givenBack());

    host.clearEvents();
    core.script().then([] { throw std::runtime_error("the dialog failed"); });
    EXPECT_THROW(dialog.showModal(), std::runtime_error);
    EXPECT_TRUE(givenBack()) << "a failure left the host locked or its window disabled";
    EXPECT_EQ(host.events().size(), 4u);

    host.clearEvents();
    dialog.setEmbedded(true, 7);
    EXPECT_EQ(dialog.showModal(), 1);
    EXPECT_TRUE(host.events().empty()) << "an embedded dialog runs no modal loop";
    dialog.setEmbedded(false, 0);
    host.detach();
}

}  // namespace
