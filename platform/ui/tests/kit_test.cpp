// The GUI class kit facade on the headless core: the class table, windows
// found by name, ownership, focus rules, the modal stack with scripted
// answers, keys, timers on the virtual clock, posted messages, menus,
// questions, and layout files with their errors.

#include "kit.h"

#include "win_codepage.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { core.reset(); }
    void TearDown() override { core.reset(); }

    ui::Core& core = ui::Core::instance();
};

// A dialog that records what the kit asks of it.
class RecordingDialog : public VDialog {
public:
    RecordingDialog() : VDialog(VFrame{100, 100, 400, 300}, nullptr, VDialog::kDialogStyle) {}

    int sizeChanged(int width, int height) override
    {
        sizes.emplace_back(width, height);
        return VDialog::sizeChanged(width, height);
    }
    int showStatus(const std::wstring& text) override
    {
        statusTexts.push_back(text);
        return 1;
    }
    int defaultAction() override
    {
        ++defaults;
        return 1;
    }
    int focusNext() override
    {
        ++nexts;
        return 1;
    }
    int focusPrevious() override
    {
        ++previouses;
        return 1;
    }

    std::vector<std::pair<int, int>> sizes;
    std::vector<std::wstring> statusTexts;
    int defaults = 0;
    int nexts = 0;
    int previouses = 0;
};

TEST_F(KitTest, ClassTableKnowsTheKitsClassesAndTheirBases)
{
    VClassTable& table = VClassTable::instance();
    struct Case {
        const char* name;
        const VClass& base;
        bool kind;
    };
    const Case cases[] = {
        {"VPushButton", VButton::classRecord(), true},  {"VPushButton", VControl::classRecord(), true},
        {"VEditBox", VEditLine::classRecord(), true},   {"VDialog", VView::classRecord(), true},
        {"VDialog", VControl::classRecord(), false},    {"VMultiListBox", VListBox::classRecord(), true},
        {"VStdMdiAppView", VView::classRecord(), true}, {"VCheckBox", VPushButton::classRecord(), false},
    };
    for (const Case& c : cases) {
        const VClass* record = table.find(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->isKindOf(c.base), c.kind) << c.name << " of " << c.base.name();
    }
    EXPECT_EQ(table.find("zel_NoSuchClass"), nullptr);

    std::unique_ptr<VObject> made(table.find("VPushButton")->create());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isA(VPushButton::classRecord()));
    EXPECT_NE(kit_cast<VButton>(made.get()), nullptr);
    EXPECT_EQ(kit_cast<VEditLine>(made.get()), nullptr);
    EXPECT_EQ(table.find("VNotifier"), nullptr) << "the notifier is no window class";
}

TEST_F(KitTest, ChildrenAreFoundByNameAndGoWithTheirParent)
{
    auto* dialog = new RecordingDialog();
    auto* group = new VGroup();
    ASSERT_TRUE(group->create(dialog, VFrame{0, 0, 100, 100}, ui::style::Visible));
    group->setName(L"group");
    auto* inner = new VPushButton(VFrame{5, 5, 20, 10}, group);
    inner->setName(L"okbutton");
    auto* later = new VPushButton(VFrame{5, 50, 20, 10}, dialog);
    later->setName(L"okbutton");

    EXPECT_EQ(dialog->findWindow(L"okbutton"), inner) << "depth first in child order";
    EXPECT_EQ(dialog->findWindow(L"group"), group);
    EXPECT_EQ(dialog->findWindow(L"none"), nullptr);
    EXPECT_EQ(dialog->findWindow(L""), nullptr);
    EXPECT_EQ(inner->topLevelWindow(), dialog);

    const ui::Handle innerHandle = inner->handle();
    delete group;  // takes inner with it
    EXPECT_FALSE(core.isWindow(innerHandle));
    EXPECT_FALSE(VWindow::isLive(inner));
    EXPECT_EQ(dialog->childWindows(), std::vector<VWindow*>{later});
    EXPECT_EQ(dialog->findWindow(L"okbutton"), later);

    const ui::Handle laterHandle = later->handle();
    delete dialog;
    EXPECT_FALSE(core.isWindow(laterHandle));
    EXPECT_FALSE(VWindow::isLive(later));
}

TEST_F(KitTest, AListBoxKeepsItsRowsAndTellsOfTheRowTheUserChooses)
{
    VDialog dialog(VFrame{0, 0, 200, 200}, nullptr, VDialog::kDialogStyle);
    auto* list = new VListBox();
    ASSERT_TRUE(list->create(&dialog, VFrame{0, 0, 180, 100}, ui::style::Visible));
    int told = 0;
    list->uponRowChosen([&] { ++told; });
    list->setRows({L"A", L"B"}, {90, 90}, {{L"a1", L"b1"}, {L"a2", L"b2"}});
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->chosenRow(), -1);

    // The program's choice sends nothing; a row outside the list is none.
    list->setChosenRow(1);
    EXPECT_EQ(list->chosenRow(), 1);
    list->setChosenRow(5);
    EXPECT_EQ(list->chosenRow(), -1);
    EXPECT_EQ(told, 0);

    // The user's choice needs a shown list and a row of it.
    EXPECT_FALSE(core.chooseRow(list->handle(), 0)) << "the dialog is hidden";
    dialog.show();
    EXPECT_FALSE(core.chooseRow(list->handle(), 2));
    EXPECT_TRUE(core.chooseRow(list->handle(), 1));
    EXPECT_EQ(list->chosenRow(), 1);
    EXPECT_EQ(told, 1);

    // New rows forget the chosen one.
    list->setRows({}, {}, {{L"only"}});
    EXPECT_EQ(list->chosenRow(), -1);
    EXPECT_EQ(core.info(list->handle())->rows.size(), 1u);
}

TEST_F(KitTest, FocusIsRefusedToHiddenAndDisabledWindows)
{
    RecordingDialog dialog;
    dialog.show();
    auto* group = new VGroup();
    group->create(&dialog, VFrame{0, 0, 100, 100}, ui::style::Visible);
    auto* line = new VEditLine(VFrame{5, 5, 50, 10}, group);
    auto* other = new VEditLine(VFrame{5, 25, 50, 10}, &dialog);

    EXPECT_TRUE(line->setFocus());
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(dialog.lastFocusedChild(), line);
    line->disable();
    EXPECT_FALSE(line->setFocus());
    line->enable();
    group->hide();
    EXPECT_FALSE(line->setFocus()) << "a window inside a hidden group";
    other->hide();
    EXPECT_FALSE(other->setFocus());
}

// A pane that notes the focus events it is sent or passed, by name.
class FocusPane : public VWindow {
public:
    FocusPane(const VFrame& frame, VWindow* parent, const char* name, std::vector<std::string>& log)
        : VWindow(frame, parent), m_name(name), m_log(log)
    {}
    int focusGained() override
    {
        m_log.push_back(m_name + " gained");
        return 1;
    }
    int focusLost() override
    {
        m_log.push_back(m_name + " lost");
        return 1;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST_F(KitTest, AWindowHearsOfTheFocusComingToItOrToOneOfItsControls)
{
    RecordingDialog dialog;
    dialog.show();
    std::vector<std::string> log;
    auto* left = new FocusPane(VFrame{0, 0, 100, 100}, &dialog, "left", log);
    auto* right = new FocusPane(VFrame{100, 0, 100, 100}, &dialog, "right", log);
    auto* line = new VEditLine(VFrame{5, 5, 50, 10}, right);

    ASSERT_TRUE(left->setFocus());
    ASSERT_TRUE(line->setFocus());
    ASSERT_TRUE(left->setFocus());
    EXPECT_TRUE(left->setFocus()) << "no event while the focus stays";
    EXPECT_EQ(log, (std::vector<std::string>{"left gained", "left lost", "right gained", "left gained"}))
        << "the loser first; the line's gain reaches its pane, its loss does not";

    // A window that refuses the focus gets no event.
    log.clear();
    line->disable();
    EXPECT_FALSE(line->setFocus());
    EXPECT_TRUE(log.empty());
}

// A dialog that hands the focus to its first field whenever the focus comes
// into it from another top-level window, and counts those activations.
class ActivatingDialog : public RecordingDialog {
public:
    ActivatingDialog()
    {
        first = new VEditLine(VFrame{5, 5, 50, 10}, this);
        second = new VEditLine(VFrame{5, 25, 50, 10}, this);
    }
    int activated() override
    {
        ++activations;
        first->setFocus();
        return 1;
    }
    VEditLine* first = nullptr;
    VEditLine* second = nullptr;
    int activations = 0;
};

TEST_F(KitTest, AWindowIsActivatedWhenTheFocusComesFromAnotherTopLevelWindow)
{
    ActivatingDialog one;
    ActivatingDialog two;
    one.show();
    two.show();

    // The dialog itself asked for: its activation chooses the field.
    ASSERT_TRUE(one.setFocus());
    EXPECT_EQ(one.activations, 1);
    EXPECT_TRUE(one.first->hasFocus());

    // Within the dialog no activation.
    ASSERT_TRUE(one.second->setFocus());
    ASSERT_TRUE(one.first->setFocus());
    EXPECT_EQ(one.activations, 1);

    // The user typing into the other dialog's second field: that dialog is
    // activated, and the field the user chose keeps the focus.
    ASSERT_TRUE(core.type(two.second->handle(), L"typed"));
    EXPECT_EQ(two.activations, 1);
    EXPECT_TRUE(two.second->hasFocus()) << "the user's field wins over the activation's";
    EXPECT_EQ(one.activations, 1);

    // Back to the first dialog's second field, then to the other dialog itself.
    ASSERT_TRUE(one.second->setFocus());
    EXPECT_EQ(one.activations, 2);
    EXPECT_TRUE(one.second->hasFocus());
    ASSERT_TRUE(two.setFocus());
    EXPECT_EQ(two.activations, 2);
    EXPECT_TRUE(two.first->hasFocus());

    // A window that refuses the focus activates nothing.
    one.second->disable();
    EXPECT_FALSE(one.second->setFocus());
    EXPECT_EQ(one.activations, 2);
}

TEST_F(KitTest, ModalRunsFollowTheScriptAndTheDialogStays)
{
    RecordingDialog outer;
    auto* ok = new VPushButton(VFrame{300, 250, 80, 24}, &outer);
    ok->uponClick([&] { outer.endModal(7); });

    RecordingDialog inner;
    int innerRuns = 0;
    core.script()
        .then([&] {
            EXPECT_EQ(VNotifier::instance().modalTop(), &outer);
            ++innerRuns;
            EXPECT_EQ(inner.modal(), 0) << "closed by the close box";
            EXPECT_EQ(VNotifier::instance().modalTop(), &outer);
        })
        .then([&] { ASSERT_TRUE(core.requestClose(inner.handle())); })
        .then([&] { ASSERT_TRUE(core.click(ok->handle())); });
    EXPECT_EQ(outer.modal(), 7);
    EXPECT_EQ(innerRuns, 1);
    EXPECT_TRUE(outer.exists()) << "a kit dialog outlives its run";
    EXPECT_TRUE(outer.isHidden());
    EXPECT_FALSE(VNotifier::instance().hasModalStack());
    EXPECT_TRUE(core.script().empty());

    // Run again: a loop with no script left fails instead of hanging.
    EXPECT_THROW(outer.modal(), ui::ScriptError);
}

TEST_F(KitTest, KeysReachTheDialogThroughTheFocusedControl)
{
    RecordingDialog dialog;
    dialog.show();
    auto* apply = new VPushButton(VFrame{10, 10, 80, 24}, &dialog);
    int applied = 0;
    apply->uponClick([&] { ++applied; });
    dialog.addAccelerator('A' | ui::kKeyFlagAlt, apply);
    auto* line = new VEditLine(VFrame{10, 40, 80, 20}, &dialog);
    ASSERT_TRUE(line->setFocus());

    core.pressKey(dialog.handle(), ui::kKeyTab);
    core.setKeyDown(ui::kKeyShift, true);
    core.pressKey(dialog.handle(), ui::kKeyTab);
    core.setKeyDown(ui::kKeyShift, false);
    core.pressEnter(dialog.handle());
    core.setKeyDown(ui::kKeyMenu, true);
    core.pressKey(dialog.handle(), 'a');
    core.setKeyDown(ui::kKeyMenu, false);
    EXPECT_EQ(dialog.nexts, 1);
    EXPECT_EQ(dialog.previouses, 1);
    EXPECT_EQ(dialog.defaults, 1);
    EXPECT_EQ(applied, 1) << "Alt+A clicks the accelerator's button";

    core.pressEscape(dialog.handle());
    EXPECT_TRUE(dialog.isHidden()) << "Escape closes the dialog";
}

TEST_F(KitTest, AsyncKeyStateTellsAPressSinceTheLastQuery)
{
    EXPECT_EQ(core.asyncKeyState(ui::kKeyEscape), 0);
    core.setKeyDown(ui::kKeyEscape, true);
    EXPECT_LT(core.asyncKeyState(ui::kKeyEscape), 0) << "held down now";
    core.setKeyDown(ui::kKeyEscape, false);
    EXPECT_EQ(core.asyncKeyState(ui::kKeyEscape), 0) << "the press was seen by the previous query";
    core.setKeyDown(ui::kKeyEscape, true);
    core.setKeyDown(ui::kKeyEscape, false);
    EXPECT_EQ(core.asyncKeyState(ui::kKeyEscape), 1) << "pressed and released since";
    EXPECT_EQ(core.asyncKeyState(ui::kKeyEscape), 0);
}

TEST_F(KitTest, TimersRunOnTheVirtualClock)
{
    int periodic = 0;
    int once = 0;
    VTimer every([&] { ++periodic; });
    VTimer single([&] { ++once; });
    every.start(100);
    single.startOnce(100);
    core.advance(350ms);
    EXPECT_EQ(periodic, 3);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(single.isRunning());
    EXPECT_TRUE(every.isRunning());
    every.stop();
    core.advance(200ms);
    EXPECT_EQ(periodic, 3);

    // Ten starts 50 ms apart end in one call, 100 ms after the last.
    for (int i = 0; i < 10; ++i) {
        single.startOnce(100);
        core.advance(50ms);
    }
    EXPECT_EQ(once, 1);
    core.advance(49ms);
    EXPECT_EQ(once, 1);
    core.advance(1ms);
    EXPECT_EQ(once, 2);
}

TEST_F(KitTest, APostedMessageIsHandledOnTheUserInterfaceThread)
{
    const std::uint32_t event = VNotifier::registerMessage(L"Kit Test Event");
    EXPECT_EQ(VNotifier::registerMessage(L"Kit Test Event"), event);
    EXPECT_NE(VNotifier::registerMessage(L"Another Kit Event"), event);
    EXPECT_GE(event, 0xC000u);

    static std::thread::id handledOn;
    static int handled;
    handled = 0;
    VObject receiver;
    VNotifier::instance().setMessageHandler(
        &receiver,
        [](VObject*) {
            handledOn = std::this_thread::get_id();
            ++handled;
        },
        event);
    std::thread poster([event] { VNotifier::postMessage(event); });
    poster.join();
    EXPECT_EQ(handled, 0) << "posting does not wait";
    EXPECT_EQ(core.processMessages(), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(handledOn, std::this_thread::get_id());

    VNotifier::instance().removeMessageHandlers(&receiver);
    VNotifier::postMessage(event);
    core.processMessages();
    EXPECT_EQ(handled, 1) << "a removed handler is not called";
}

// A registered message sent to a window by its handle reaches that window
// at once, with its number and parameter, and brings back its answer; a
// handle of no window (none, a gone one, one wider than the kit's handles)
// answers 0 and reaches nobody.
TEST_F(KitTest, ARegisteredMessageIsSentToTheWindowOfAHandle)
{
    class Receiver : public VPopupWindow {
    public:
        Receiver() : VPopupWindow(VFrame{0, 0, 10, 10}, nullptr, 0) {}
        std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override
        {
            if (message.kind != ui::MsgKind::Registered)
                return VPopupWindow::handleMessage(window, message);
            received.emplace_back(message.code, message.param);
            return 7;
        }
        std::vector<std::pair<std::uint32_t, std::uintptr_t>> received;
    };
    const std::uint32_t close = VNotifier::registerMessage(L"Kit Test Close");
    Receiver receiver;
    ASSERT_NE(receiver.handle(), 0u);
    EXPECT_EQ(VNotifier::sendMessage(receiver.handle(), close, 3), 7);
    EXPECT_EQ(receiver.received, (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{{close, 3}}))
        << "sent, not posted: handled before the call returns";

    ui::Handle gone = 0;
    {
        Receiver brief;
        gone = brief.handle();
    }
    const struct {
        const char* what;
        std::uintptr_t handle;
    } nobody[] = {
        {"no window", 0},
        {"a window that is gone", gone},
        {"a handle wider than the kit's", (std::uintptr_t{1} << 40) | receiver.handle()},
    };
    for (const auto& c : nobody) {
        EXPECT_EQ(VNotifier::sendMessage(c.handle, close, 0), 0) << c.what;
        EXPECT_EQ(receiver.received.size(), 1u) << c.what;
    }
}

TEST_F(KitTest, FramesSizesAndStatusTexts)
{
    core.setMetrics(ui::Metrics{});
    RecordingDialog dialog;
    dialog.setStyle(VDialog::kDialogStyle);
    const auto [width, height] = dialog.clientSize();
    const ui::Metrics& m = core.metrics();
    EXPECT_EQ(width, 400 - 2 * (m.frameX + m.borderX));
    EXPECT_EQ(height, 300 - 2 * (m.frameY + m.borderY) - m.caption);
    dialog.move(VFrame{100, 100, 430, 320});
    ASSERT_EQ(dialog.sizes.size(), 1u);
    EXPECT_EQ(dialog.sizes[0], std::make_pair(width + 30, height + 20));
    dialog.move(VFrame{50, 50, 430, 320});
    EXPECT_EQ(dialog.sizes.size(), 1u) << "a move alone is no size change";

    dialog.show();
    auto* button = new VPushButton(VFrame{10, 10, 80, 24}, &dialog);
    button->setStatusText(L"Saves the table");
    auto* plain = new VPushButton(VFrame{10, 40, 80, 24}, &dialog);
    core.mouseEnter(button->handle(), false);
    core.mouseEnter(plain->handle(), false);
    EXPECT_EQ(dialog.statusTexts, std::vector<std::wstring>{L"Saves the table"});
}

TEST_F(KitTest, PopupMenusQuestionsAndFileChoicesAreScripted)
{
    RecordingDialog dialog;
    VPopupMenu menu;
    std::vector<int> chosen;
    VMenuItem* first = menu.addItem(
        L"First", [&](VMenuItem& item) { chosen.push_back(item.itemData()); }, 11);
    menu.addSeparator();
    VMenuItem* off = menu.addItem(
        L"Off", [&](VMenuItem& item) { chosen.push_back(item.itemData()); }, 22);
    off->enable(false);

    core.script().answer(first->id()).answer(off->id()).answer(0);
    EXPECT_EQ(menu.track(&dialog, 5, 5), first);
    EXPECT_EQ(menu.track(&dialog, 5, 5), nullptr) << "a disabled item cannot be chosen";
    EXPECT_EQ(menu.track(&dialog, 5, 5), nullptr);
    EXPECT_EQ(chosen, std::vector<int>{11});

    // A submenu's entries are numbered after the menu's own, which keep
    // theirs; an entry of a disabled submenu cannot be chosen.
    VPopupMenu withSubmenus;
    std::vector<std::wstring> labels;
    auto label = [&](VMenuItem& item) { labels.push_back(item.label()); };
    VMenuItem* own = withSubmenus.addItem(L"Own", label);
    VPopupMenu* reports = withSubmenus.addSubmenu(L"Reports");
    reports->addItem(L"Parts", label);
    reports->addItem(L"Cables", label);
    VPopupMenu* disabled = withSubmenus.addSubmenu(L"Off");
    disabled->addItem(L"Hidden", label);
    withSubmenus.itemAt(2)->enable(false);
    const int firstOfSubmenus = withSubmenus.itemAt(2)->id() + 1;
    core.script().answer(own->id()).answer(firstOfSubmenus + 1).answer(firstOfSubmenus + 2).answer(own->id() + 1);
    EXPECT_EQ(withSubmenus.track(&dialog, 5, 5), own);
    VMenuItem* cables = withSubmenus.track(&dialog, 5, 5);
    ASSERT_NE(cables, nullptr);
    EXPECT_EQ(cables->label(), L"Cables");
    EXPECT_EQ(withSubmenus.track(&dialog, 5, 5), nullptr) << "in a disabled submenu";
    EXPECT_EQ(withSubmenus.track(&dialog, 5, 5), nullptr) << "a submenu's own entry is no command";
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Own", L"Cables"}));

    ui::Question question;
    question.caption = L"Name";
    question.text = L"The new name:";
    question.textInput = true;
    std::wstring entered;
    core.script().answerText(1, L"Pump 4");
    EXPECT_EQ(core.ask(dialog.handle(), question, &entered), 1);
    EXPECT_EQ(entered, L"Pump 4");
    ASSERT_EQ(core.questions().size(), 1u);
    EXPECT_EQ(core.questions()[0].question.caption, L"Name");

    std::wstring path;
    core.script().answerText(1, L"/tmp/a.csv").answer(0);
    EXPECT_TRUE(core.chooseFile(dialog.handle(), ui::FileChoice{}, path));
    EXPECT_EQ(path, L"/tmp/a.csv");
    EXPECT_FALSE(core.chooseFile(dialog.handle(), ui::FileChoice{}, path));
    EXPECT_TRUE(path.empty());

    EXPECT_THROW(core.ask(dialog.handle(), question, &entered), ui::ScriptError) << "no answer left";
}

// ===== layout files =====

const char* const kGoodLayouts = R"(# two layouts
layout Wait
    frame 10 20 420 110
    style caption sysmenu modalframe
    tag "Wait;text:TITLE_WAIT"
    control VEditLine 10 70 300 20 readonly tag "help;G99"
    control VPushButton 320 70 80 24 default tag "cancelbutton;G99;tab:10;text:BUTTON_CANCEL" text "&Cancel"
    control VTextBox 10 10 300 20 hidden tag "quoted \"name\" \\ here"
end

layout Empty
    frame 0 0 100 50
end
)";

TEST_F(KitTest, AMenuRunsItsOpeningHandlerEachTimeItOpens)
{
    VMenu menu;
    EXPECT_FALSE(menu.open()) << "no handler";
    int opened = 0;
    menu.uponOpening([&](VMenu& opening) {
        ++opened;
        while (opening.count() != 0)
            opening.remove(0);
        opening.addItem(L"Entry " + std::to_wstring(opened), nullptr);
    });
    EXPECT_TRUE(menu.open());
    EXPECT_TRUE(menu.open());
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(menu.count(), 1u);
    EXPECT_EQ(menu.itemAt(0)->label(), L"Entry 2");
}

TEST_F(KitTest, ALayoutIsReadIntoADialogWithItsControls)
{
    LayoutFile file;
    std::wstring error;
    ASSERT_TRUE(file.parse(kGoodLayouts, L"test.vrf", error)) << std::string(error.begin(), error.end());
    ASSERT_EQ(file.layouts().size(), 2u);
    const LayoutDialog* wait = file.find(L"Wait");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->frame, (VFrame{10, 20, 420, 110}));
    EXPECT_EQ(wait->style, ui::style::Caption | ui::style::SysMenu | ui::style::ModalFrame);
    EXPECT_EQ(wait->tag, L"Wait;text:TITLE_WAIT");
    ASSERT_EQ(wait->controls.size(), 3u);
    EXPECT_EQ(wait->controls[1].className, "VPushButton");
    EXPECT_EQ(wait->controls[1].text, L"&Cancel");
    EXPECT_EQ(wait->controls[1].style, ui::style::Visible | ui::style::DefaultButton);
    EXPECT_EQ(wait->controls[2].tag, L"quoted \"name\" \\ here");
    EXPECT_EQ(wait->controls[2].style & ui::style::Visible, 0u);
    EXPECT_EQ(file.find(L"wait"), nullptr) << "layout names keep their case";

    wintest::TempDir dir;
    wintest::writeBytes(dir.file("igendlgb.vrf"), kGoodLayouts);
    VRscArchiver archiver(win::utf8ToWide(dir.file("igendlgb.vrf")));
    ASSERT_TRUE(archiver.open(VRscArchiver::kRead));
    VDialog dialog;
    ASSERT_EQ(archiver.readInto(&dialog, L"Wait", nullptr, nullptr, 1), &dialog);
    EXPECT_EQ(dialog.name(), L"Wait;text:TITLE_WAIT");
    EXPECT_EQ(dialog.frame(), (VFrame{10, 20, 420, 110}));
    ASSERT_EQ(dialog.childWindows().size(), 3u);
    VWindow* help = dialog.findWindow(L"help;G99");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isA(VEditLine::classRecord()));
    EXPECT_TRUE(static_cast<VEditLine*>(help)->isReadOnly());
    auto* cancel = kit_cast<VPushButton>(dialog.childWindows()[1]);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_EQ(cancel->text(), L"&Cancel");
    EXPECT_EQ(cancel->frame(), (VFrame{320, 70, 80, 24}));
    EXPECT_TRUE(dialog.childWindows()[2]->isHidden());

    VDialog other;
    EXPECT_EQ(archiver.readInto(&other, L"Missing", nullptr, nullptr, 1), nullptr);
    EXPECT_TRUE(archiver.missing());
    EXPECT_TRUE(archiver.error().empty());

    VRscArchiver absent(win::utf8ToWide(dir.file("nothere.vrf")));
    EXPECT_FALSE(absent.open(VRscArchiver::kRead));
    EXPECT_TRUE(absent.missing());
    EXPECT_TRUE(absent.error().empty()) << "a missing file is no fault of its own";
}

TEST_F(KitTest, AMalformedLayoutFileNamesFileAndLine)
{
    struct Case {
        const char* text;
        const char* expected;  // the error's beginning after the file name
    };
    const Case cases[] = {
        {"layout A\nframe 0 0 10 10\n", ":1: the layout \"A\" has no \"end\""},
        {"layout A\n  frame 0 0 10\nend\n", ":2: \"frame\" takes four numbers"},
        {"layout A\n  frame 0 0 -10 10\nend\n", ":2: the width is not a whole number"},
        {"layout A\n  frame 0 0 x 10\nend\n", ":2: the width is not a whole number"},
        {"layout A\n  frame 0 0 10 10\n  colour red\nend\n", ":3: unknown keyword \"colour\""},
        {"layout A\n  frame 0 0 10 10\n  style round\nend\n", ":3: unknown dialog style \"round\""},
        {"layout A\n  frame 0 0 10 10\n  tag \"open\nend\n", ":3: the quoted text is not closed"},
        {"layout A\n  frame 0 0 10 10\n  tag \"a\\qb\"\nend\n", ":3: a backslash in a quoted text"},
        {"layout A\n  frame 0 0 10 10\n  control VButton 1 2 3 4\nend\n", ":3: the control has no tag text"},
        {"layout A\n  frame 0 0 10 10\n  control VButton 1 2 3 4 shiny tag \"b\"\nend\n",
         ":3: unknown control option \"shiny\""},
        {"layout A\n  frame 0 0 10 10\n  control VButton 1 2 3 4 tag \"b\" tag \"c\"\nend\n",
         ":3: the control has a tag already"},
        {"layout A\n  frame 0 0 10 10\nend\nlayout A\n  frame 0 0 10 10\nend\n",
         ":4: the layout \"A\" was defined before, in line 1"},
        {"  control VButton 1 2 3 4 tag \"b\"\n", ":1: \"control\" stands outside a layout"},
        {"layout A\nend\n", ":2: the layout \"A\" has no frame"},
        {"layout A\n  frame 0 0 10 10\n  tag \"\xff\"\nend\n", ":3: the line is not UTF-8 text"},
        {"layout A B\n", ":1: \"layout\" takes one name"},
        {"# fine\n\nlayout A\n  frame 0 0 10 10\nlayout B\n", ":5: a layout begins before the layout \"A\" has ended"},
    };
    for (const Case& c : cases) {
        LayoutFile file;
        std::wstring error;
        EXPECT_FALSE(file.parse(c.text, L"bad.vrf", error)) << c.text;
        const std::wstring expected = L"bad.vrf" + win::utf8ToWide(c.expected);
        EXPECT_EQ(error.substr(0, expected.size()), expected) << c.text;
        EXPECT_TRUE(file.layouts().empty()) << "a bad file is refused whole";
    }

    // A class the table does not know is found when the layout is read.
    wintest::TempDir dir;
    wintest::writeBytes(dir.file("x.vrf"), "layout A\n  frame 0 0 10 10\n\n  control VKnob 1 2 3 4 tag \"k\"\nend\n");
    VRscArchiver archiver(win::utf8ToWide(dir.file("x.vrf")));
    ASSERT_TRUE(archiver.open(VRscArchiver::kRead));
    VDialog dialog;
    EXPECT_EQ(archiver.readInto(&dialog, L"A", nullptr, nullptr, 1), nullptr);
    EXPECT_NE(archiver.error().find(L"x.vrf:4: \"VKnob\" is no window class"), std::wstring::npos);
    EXPECT_TRUE(dialog.childWindows().empty());

    // So is a file that is no regular file.
    wintest::writeBytes(dir.file("big.vrf"), std::string(2 * 1024 * 1024, '#'));
    VRscArchiver big(win::utf8ToWide(dir.file("big.vrf")));
    EXPECT_FALSE(big.open(VRscArchiver::kRead));
    EXPECT_FALSE(big.error().empty());
}

TEST_F(KitTest, AScrollBarKeepsItsValueInItsRangeAndTellsOfTheUsersMoves)
{
    VDialog dialog(VFrame{0, 0, 200, 200}, nullptr, VDialog::kDialogStyle);
    auto* bar = new VScrollBar();
    ASSERT_TRUE(bar->create(&dialog, VFrame{0, 0, 180, 16}, ui::style::Visible));
    std::vector<int> told;
    bar->uponChange([&](int value) { told.push_back(value); });
    bar->setRange(2, 10);
    EXPECT_EQ(bar->value(), 2) << "the value moves into a new range";
    bar->setValue(40);
    EXPECT_EQ(bar->value(), 10);
    bar->setValue(5);
    EXPECT_TRUE(told.empty()) << "the program's values send nothing";

    EXPECT_FALSE(core.scroll(bar->handle(), 7)) << "the dialog is hidden";
    dialog.show();
    EXPECT_TRUE(core.scroll(bar->handle(), 7));
    EXPECT_TRUE(core.scroll(bar->handle(), 7));
    EXPECT_TRUE(core.scroll(bar->handle(), -3));
    EXPECT_EQ(told, (std::vector<int>{7, 2})) << "each change once, within the range";
}

}  // namespace
