// The headless core: windows from templates, the user's input rules, edit
// notifications and selections, timers on the virtual clock, the scripted
// modal loop, message boxes, and calls from other threads.

#include "ui_Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ui::Core;
using ui::Handle;
using ui::Message;
using ui::MsgKind;

constexpr int kButton = 10;
constexpr int kDisabledButton = 11;
constexpr int kLine = 20;
constexpr int kPane = 21;
constexpr int kReadOnly = 22;

ui::DialogTemplate testDialog()
{
    using namespace ui::style;
    ui::DialogTemplate dialog;
    dialog.id = 500;
    dialog.title = L"Test";
    dialog.fontName = L"MS Shell Dlg";
    dialog.size = {200, 100};
    dialog.style = Popup | Caption | SysMenu;
    dialog.controls = {
        {ui::kIdOk, ui::ControlKind::PushButton, L"OK", {140, 80, 50, 14}, Visible | TabStop | DefaultButton, L"ok"},
        {kLine, ui::ControlKind::Edit, L"", {7, 7, 100, 14}, Visible | TabStop | AutoHScroll, L"line"},
        {kButton, ui::ControlKind::PushButton, L"Go", {7, 25, 50, 14}, Visible | TabStop, L"go"},
        {kDisabledButton, ui::ControlKind::PushButton, L"Off", {60, 25, 50, 14}, Visible | TabStop | Disabled, L"off"},
        {kPane, ui::ControlKind::Edit, L"", {7, 45, 100, 30}, Visible | MultiLine | VScroll, L"pane"},
        {kReadOnly, ui::ControlKind::Edit, L"fixed", {110, 7, 80, 14}, Visible | ReadOnly, L"fixed"},
        {ui::kNoControlId, ui::ControlKind::Static, L"Label:", {110, 25, 40, 8}, Visible, L""},
    };
    return dialog;
}

// Records every message and ends the dialog on OK and Cancel, as a dialog of
// the framework would.
class Recorder : public ui::WindowHandler {
public:
    std::intptr_t handleMessage(Handle window, const Message& message) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            messages.push_back(message);
            threads.push_back(std::this_thread::get_id());
        }
        if (onMessage)
            onMessage(window, message);
        if (message.kind == MsgKind::Command && message.code == ui::kNotifyClicked &&
            (message.id == ui::kIdOk || message.id == ui::kIdCancel))
            Core::instance().endDialog(window, message.id);
        if (message.kind == MsgKind::Close)
            Core::instance().endDialog(window, ui::kIdCancel);
        return message.kind == MsgKind::InitDialog ? 1 : 0;
    }

    int count(MsgKind kind, int id = -2, std::uint32_t code = 0xFFFFFFFF)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int n = 0;
        for (const Message& m : messages)
            if (m.kind == kind && (id == -2 || m.id == id) && (code == 0xFFFFFFFF || m.code == code))
                ++n;
        return n;
    }

    std::function<void(Handle, const Message&)> onMessage;
    std::vector<Message> messages;
    std::vector<std::thread::id> threads;

private:
    std::mutex m_lock;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core.reset();
        dialog = core.createDialog(testDialog(), 0, &recorder);
    }
    void TearDown() override { core.reset(); }

    Handle item(int id) const { return core.dialogItem(dialog, id); }
    std::wstring text(int id)
    {
        std::wstring t;
        core.getText(item(id), t);
        return t;
    }
    // Shows the dialog as a modal loop would, without running one.
    void showDialog() { core.show(dialog, true); }

    Core& core = Core::instance();
    Recorder recorder;
    Handle dialog = 0;
};

TEST_F(CoreTest, TemplateBecomesDialogWithControlsFoundByIdAndByName)
{
    const ui::WindowInfo* window = core.info(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text, L"Test");
    EXPECT_FALSE(window->visible) << "a dialog is hidden until its loop shows it";
    EXPECT_EQ(window->children.size(), 7u);

    EXPECT_EQ(core.findByName(dialog, L"go"), item(kButton));
    EXPECT_EQ(core.findByName(dialog, L"nothing"), 0u);
    EXPECT_EQ(item(999), 0u);
    EXPECT_EQ(core.parent(item(kButton)), dialog);
    EXPECT_EQ(core.controlId(item(kPane)), kPane);
    EXPECT_EQ(text(kReadOnly), L"fixed");
    EXPECT_TRUE(core.isEnabled(item(kButton)));
    EXPECT_FALSE(core.isEnabled(item(kDisabledButton)));
    // 200 x 100 dialog units in the templates' font: 6 x 13 pixel base units.
    EXPECT_EQ(core.clientSize(dialog).width, 300);
    EXPECT_EQ(core.clientSize(dialog).height, 162);
}

TEST_F(CoreTest, InputReachesOnlyVisibleEnabledControlsOfTheTopDialog)
{
    EXPECT_FALSE(core.click(item(kButton))) << "the dialog is not shown yet";
    showDialog();
    EXPECT_TRUE(core.click(item(kButton)));
    EXPECT_EQ(recorder.count(MsgKind::Command, kButton, ui::kNotifyClicked), 1);
    EXPECT_EQ(core.focus(), item(kButton)) << "a click takes the focus";

    EXPECT_FALSE(core.click(item(kDisabledButton)));
    EXPECT_FALSE(core.click(item(kLine))) << "an edit is not a button";
    EXPECT_FALSE(core.type(item(kReadOnly), L"x"));
    EXPECT_EQ(text(kReadOnly), L"fixed");
    core.enable(item(kButton), false);
    EXPECT_FALSE(core.click(item(kButton)));
    core.enable(dialog, false);
    EXPECT_FALSE(core.type(item(kLine), L"x")) << "a disabled dialog keeps the input from its controls";
    EXPECT_EQ(recorder.count(MsgKind::Command, kButton), 1);
}

TEST_F(CoreTest, EditsTellTheirDialogAboutChanges)
{
    showDialog();
    // Single-line: every change, by the program or the user.
    core.setText(item(kLine), L"abc");
    EXPECT_EQ(recorder.count(MsgKind::Command, kLine, ui::kNotifyChange), 1);
    core.type(item(kLine), L"abcd");
    EXPECT_EQ(recorder.count(MsgKind::Command, kLine, ui::kNotifyChange), 2);
    EXPECT_EQ(text(kLine), L"abcd");
    // Multi-line: only the user's typing.
    core.setText(item(kPane), L"log");
    EXPECT_EQ(recorder.count(MsgKind::Command, kPane, ui::kNotifyChange), 0);
    core.type(item(kPane), L"typed");
    EXPECT_EQ(recorder.count(MsgKind::Command, kPane, ui::kNotifyChange), 1);
}

TEST_F(CoreTest, SelectionBeyondTheTextStandsForItsEnd)
{
    const Handle pane = item(kPane);
    core.setText(pane, L"\r\nfirst\r\nsecond");
    int start = -1, end = -1;
    core.setSelection(pane, 0xFFFF, 0xFFFF, true);
    core.selection(pane, start, end);
    EXPECT_EQ(start, 15);
    EXPECT_EQ(end, 15);
    EXPECT_EQ(core.info(pane)->caretScrolls, 1u);

    core.setSelection(pane, 3, 1, false);
    core.selection(pane, start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(core.info(pane)->caretScrolls, 1u) << "no scroll asked";
}

TEST_F(CoreTest, TimersFireOncePerPeriodOnTheVirtualClock)
{
    std::vector<std::pair<std::uint64_t, std::uintptr_t>> ticks;
    recorder.onMessage = [&](Handle, const Message& m) {
        if (m.kind == MsgKind::Timer)
            ticks.emplace_back(core.now(), m.param);
    };
    ASSERT_TRUE(core.setTimer(dialog, 7, 100));
    ASSERT_TRUE(core.setTimer(dialog, 8, 250));
    EXPECT_EQ(core.timerPeriod(dialog, 7), 100u);
    core.advance(99ms);
    EXPECT_TRUE(ticks.empty());
    core.advance(451ms);  // t = 550
    const std::vector<std::pair<std::uint64_t, std::uintptr_t>> expected = {{100, 7}, {200, 7}, {250, 8}, {300, 7},
                                                                            {400, 7}, {500, 7}, {500, 8}};
    EXPECT_EQ(ticks, expected);

    // Setting a timer again starts its period anew; killing it stops it.
    ticks.clear();
    core.setTimer(dialog, 7, 100);  // due at 650
    EXPECT_TRUE(core.killTimer(dialog, 8));
    EXPECT_FALSE(core.killTimer(dialog, 8));
    core.advance(100ms);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].first, 650u);

    core.destroyWindow(dialog);
    EXPECT_FALSE(core.hasTimer(dialog, 7)) << "a destroyed window's timers go with it";
    EXPECT_FALSE(core.nextTimerDue().has_value());
}

TEST_F(CoreTest, ModalLoopFollowsTheScriptAndEndsWithTheResult)
{
    core.script().type(kLine, L"hello").click(ui::kIdOk);
    EXPECT_EQ(core.runModal(dialog), ui::kIdOk);
    EXPECT_EQ(recorder.count(MsgKind::InitDialog), 1);
    EXPECT_EQ(recorder.count(MsgKind::Command, kLine, ui::kNotifyChange), 1);
    EXPECT_FALSE(core.isWindow(dialog)) << "the loop destroys its dialog";
    EXPECT_EQ(core.topModal(), 0u);
}

// A modal run keeps the input from the windows below it, not from a
// modeless window it owns: that one was opened from the dialog and lies
// above it.
TEST_F(CoreTest, AModalRunLeavesTheInputToTheWindowsItOwns)
{
    Recorder ownedRecorder;
    Recorder otherRecorder;
    const Handle owned = core.createDialog(testDialog(), dialog, &ownedRecorder);
    const Handle other = core.createDialog(testDialog(), 0, &otherRecorder);
    core.show(owned, true);
    core.show(other, true);
    core.script().then([&] {
        EXPECT_TRUE(core.click(core.dialogItem(owned, kButton))) << "owned by the modal dialog";
        EXPECT_TRUE(core.type(core.dialogItem(owned, kLine), L"x"));
        EXPECT_FALSE(core.click(core.dialogItem(other, kButton))) << "below the modal dialog";
        core.script().click(ui::kIdOk);
    });
    EXPECT_EQ(core.runModal(dialog), ui::kIdOk);
    EXPECT_EQ(ownedRecorder.count(MsgKind::Command, kButton, ui::kNotifyClicked), 1);
    EXPECT_EQ(otherRecorder.count(MsgKind::Command, kButton, ui::kNotifyClicked), 0);
}

// A run taken off the stack is not ended: the windows below it (all of
// them, when every run is off) take the input, and once it comes back its
// loop goes on. A dialog run anew while its earlier run waits below is ended
// run by run, innermost first.
TEST_F(CoreTest, ASuspendedRunLeavesTheStackAndGoesOnWhenItComesBack)
{
    Recorder innerRecorder;
    Recorder otherRecorder;
    const Handle inner = core.createDialog(testDialog(), dialog, &innerRecorder);
    const Handle other = core.createDialog(testDialog(), 0, &otherRecorder);
    core.show(other, true);
    const Handle otherButton = core.dialogItem(other, kButton);
    int innerAgain = 0;
    int innerFirst = 0;
    core.script().then([&] {
        core.script().then([&] {
            EXPECT_FALSE(core.click(otherButton)) << "the modal runs keep the input";
            EXPECT_TRUE(core.suspendModal(inner));
            EXPECT_EQ(core.topModal(), dialog);
            EXPECT_TRUE(core.suspendModal(dialog));
            EXPECT_FALSE(core.suspendModal(dialog)) << "no run of it is left on the stack";
            EXPECT_EQ(core.topModal(), 0u);
            EXPECT_FALSE(core.isVisible(dialog));
            EXPECT_FALSE(core.isVisible(inner));
            EXPECT_FALSE(core.isModalEnded(dialog));
            EXPECT_TRUE(core.isModalSuspended(dialog));
            EXPECT_TRUE(core.click(otherButton)) << "nothing keeps the input from the other window";

            EXPECT_TRUE(core.resumeModal(dialog));
            EXPECT_FALSE(core.resumeModal(dialog));
            EXPECT_TRUE(core.isVisible(dialog));
            EXPECT_EQ(core.topModal(), dialog);
            EXPECT_FALSE(core.click(otherButton));
            // The inner dialog runs anew on top; its earlier run waits below.
            core.script().then([&] {
                EXPECT_EQ(core.topModal(), inner);
                EXPECT_TRUE(core.isVisible(inner));
                EXPECT_FALSE(core.isModalSuspended(inner));
                EXPECT_TRUE(core.click(core.dialogItem(inner, ui::kIdOk)));
            });
            innerAgain = core.runModal(inner, true);
            EXPECT_EQ(core.topModal(), dialog) << "the waiting run is still off the stack";
            EXPECT_TRUE(core.isModalSuspended(inner));
            EXPECT_FALSE(core.isModalEnded(inner));
            EXPECT_TRUE(core.endDialog(inner, 9));
        });
        innerFirst = core.runModal(inner, true);
        EXPECT_EQ(core.topModal(), dialog);
        EXPECT_EQ(core.modalStack(), std::vector<Handle>{dialog});
        core.script().click(ui::kIdOk);
    });
    EXPECT_EQ(core.runModal(dialog), ui::kIdOk) << "the outer run went on after it came back";
    EXPECT_EQ(innerAgain, ui::kIdOk);
    EXPECT_EQ(innerFirst, 9);
    EXPECT_EQ(otherRecorder.count(MsgKind::Command, kButton, ui::kNotifyClicked), 1);
    EXPECT_EQ(innerRecorder.count(MsgKind::InitDialog), 2);
    EXPECT_TRUE(core.modalStack().empty());
    EXPECT_TRUE(core.script().empty());
}

// A run that ends while suspended runs wait above it ends them too (their
// loops lie inside its own): they answer Cancel, and a run above that was not
// suspended goes on.
TEST_F(CoreTest, ARunThatEndsEndsTheSuspendedRunsAboveIt)
{
    Recorder middleRecorder;
    Recorder innerRecorder;
    const Handle middle = core.createDialog(testDialog(), dialog, &middleRecorder);
    const Handle inner = core.createDialog(testDialog(), middle, &innerRecorder);
    int middleResult = 0;
    int innerResult = 0;
    core.script().then([&] {
        core.script().then([&] {
            core.script().then([&] {
                EXPECT_TRUE(core.suspendModal(middle));
                EXPECT_TRUE(core.suspendModal(dialog));
                EXPECT_EQ(core.topModal(), inner) << "the run on top was not taken off";
                EXPECT_TRUE(core.endDialog(dialog, 5));
                EXPECT_TRUE(core.isModalEnded(middle));
                EXPECT_FALSE(core.resumeModal(middle)) << "an ended run does not come back";
                EXPECT_FALSE(core.isVisible(middle));
                EXPECT_FALSE(core.isModalEnded(inner)) << "a run that was not suspended goes on";
                EXPECT_TRUE(core.click(core.dialogItem(inner, ui::kIdOk)));
            });
            innerResult = core.runModal(inner, true);
        });
        middleResult = core.runModal(middle, true);
    });
    EXPECT_EQ(core.runModal(dialog), 5);
    EXPECT_EQ(middleResult, ui::kIdCancel);
    EXPECT_EQ(innerResult, ui::kIdOk);
    EXPECT_TRUE(core.modalStack().empty());
    EXPECT_TRUE(core.script().empty());
}

TEST_F(CoreTest, ModalLoopWithoutScriptFailsInsteadOfWaiting)
{
    EXPECT_THROW(core.runModal(dialog), ui::ScriptError);
    EXPECT_FALSE(core.isWindow(dialog));
    EXPECT_EQ(core.topModal(), 0u);
}

TEST_F(CoreTest, CloseBoxAndKeysReachTheDialog)
{
    core.script().close();
    EXPECT_EQ(core.runModal(dialog), ui::kIdCancel);

    Recorder second;
    Handle other = core.createDialog(testDialog(), 0, &second);
    core.script().then([&] { EXPECT_TRUE(core.pressEnter(other)); });
    EXPECT_EQ(core.runModal(other), ui::kIdOk) << "Enter clicks the default button";
}

TEST_F(CoreTest, NestedModalDialogKeepsInputFromTheOneBelow)
{
    Recorder inner;
    int innerResult = 0;
    recorder.onMessage = [&](Handle, const Message& m) {
        if (m.kind == MsgKind::Command && m.id == kButton) {
            Handle about = core.createDialog(testDialog(), dialog, &inner);
            innerResult = core.runModal(about);
        }
    };
    core.script()
        .click(kButton)
        .then([&] { EXPECT_FALSE(core.click(item(kButton))) << "the lower dialog takes no input"; })
        .click(ui::kIdOk)   // the inner dialog's OK
        .click(ui::kIdOk);  // then the outer one's
    EXPECT_EQ(core.runModal(dialog), ui::kIdOk);
    EXPECT_EQ(innerResult, ui::kIdOk);
}

TEST_F(CoreTest, MessageBoxTakesTheScriptedAnswerOrFails)
{
    core.script().answer(ui::kAnswerOk);
    EXPECT_EQ(core.messageBox(dialog, L"Sure?", L"App", ui::kMessageBoxOk), ui::kAnswerOk);
    EXPECT_THROW(core.messageBox(dialog, L"Again?", L"App", ui::kMessageBoxOk), ui::ScriptError);
    ASSERT_EQ(core.messageBoxes().size(), 2u);
    EXPECT_EQ(core.messageBoxes()[0].text, L"Sure?");
    EXPECT_EQ(core.messageBoxes()[0].caption, L"App");

    core.script().click(kButton);
    EXPECT_THROW(core.messageBox(dialog, L"Third", L"App", ui::kMessageBoxOk), ui::ScriptError)
        << "the next step is no answer";
}

// A call from another thread is carried out on the user-interface thread,
// and the caller goes on only when it is done.
TEST_F(CoreTest, CallFromAnotherThreadRunsOnTheUiThreadBeforeTheCallerGoesOn)
{
    std::mutex lock;
    std::vector<std::string> order;
    recorder.onMessage = [&](Handle, const Message& m) {
        if (m.kind == MsgKind::Command && m.id == kLine) {
            std::lock_guard<std::mutex> guard(lock);
            order.push_back("changed");
        }
    };
    const std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<bool> done{false};
    bool carried = false;
    std::thread worker([&] {
        carried = core.setText(item(kLine), L"from worker");
        {
            std::lock_guard<std::mutex> guard(lock);
            order.push_back("returned");
        }
        done = true;
    });
    core.script().waitUntil([&] { return done.load(); }, 10s, "the worker").click(ui::kIdOk);
    core.runModal(dialog);
    worker.join();

    EXPECT_TRUE(carried);
    EXPECT_EQ(order, (std::vector<std::string>{"changed", "returned"}));
    ASSERT_FALSE(recorder.threads.empty());
    for (std::size_t i = 0; i < recorder.messages.size(); ++i) {
        if (recorder.messages[i].kind == MsgKind::Command && recorder.messages[i].id == kLine) {
            EXPECT_EQ(recorder.threads[i], uiThread);
        }
    }
}

// The rule against deadlocks: a caller waiting for a window that is then
// destroyed is released with false, and later calls fail at once.
TEST_F(CoreTest, DestroyingTheWindowReleasesACallerThatWaits)
{
    std::atomic<int> result{-1};
    std::thread worker([&] { result = core.setText(item(kLine), L"too late") ? 1 : 0; });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (core.queuedCalls() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(core.queuedCalls(), 1u) << "the worker waits in its call";

    const Handle line = item(kLine);
    core.destroyWindow(dialog);  // the user-interface thread never handled the queue
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(core.queuedCalls(), 0u);

    bool calledLater = true;
    std::thread late([&] { calledLater = core.setText(line, L"later"); });
    late.join();
    EXPECT_FALSE(calledLater);
}

// A script failure while a worker waits: the loop's dialog goes, the worker
// is released.
TEST_F(CoreTest, FailedScriptReleasesAWaitingWorker)
{
    std::atomic<bool> inCall{false};
    std::atomic<int> result{-1};
    recorder.onMessage = [&](Handle, const Message& m) {
        if (m.kind == MsgKind::Command && m.id == kButton)
            throw ui::ScriptError("handler failed");
    };
    std::thread worker;
    core.script()
        .then([&] {
            worker = std::thread([&] {
                inCall = true;
                result = core.send(dialog, Message{MsgKind::Command, kButton, ui::kNotifyClicked, 0}) ? 1 : 0;
            });
        })
        .waitUntil([&] { return false; }, 50ms, "nothing");
    EXPECT_THROW(core.runModal(dialog), ui::ScriptError);
    worker.join();
    EXPECT_TRUE(inCall.load());
    EXPECT_FALSE(core.isWindow(dialog));
}

}  // namespace

namespace {

// A kit combo box keeps the entries of its list; the user's choice of one
// becomes its text and is told to the box, and only an entry of a box that
// takes input can be chosen.
TEST_F(CoreTest, AChosenComboBoxEntryBecomesItsTextAndIsTold)
{
    Recorder boxRecorder;
    ui::WindowSpec top;
    top.kind = ui::ControlKind::Frame;
    top.topLevel = true;
    top.style = ui::style::Visible;
    top.frame = ui::Rect{0, 0, 200, 100};
    const Handle frame = core.createWindow(top, 0, nullptr);
    ui::WindowSpec spec;
    spec.kind = ui::ControlKind::ComboBox;
    spec.style = ui::style::Visible;
    spec.frame = ui::Rect{0, 0, 100, 20};
    const Handle box = core.createWindow(spec, frame, &boxRecorder);
    ui::WindowSpec editSpec = spec;
    editSpec.kind = ui::ControlKind::Edit;
    const Handle edit = core.createWindow(editSpec, frame, nullptr);

    EXPECT_FALSE(core.setItems(edit, {L"a"})) << "only a combo box has a list";
    ASSERT_TRUE(core.setItems(box, {L"mm", L"m"}));
    EXPECT_EQ(core.info(box)->items, (std::vector<std::wstring>{L"mm", L"m"}));
    const struct {
        int index;
        bool chosen;
    } cases[] = {{1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        boxRecorder.messages.clear();
        EXPECT_EQ(core.chooseItem(box, c.index), c.chosen) << c.index;
        EXPECT_EQ(boxRecorder.count(MsgKind::Command, -2, ui::kNotifySelChange), c.chosen ? 1 : 0) << c.index;
        std::wstring shown;
        core.getText(box, shown);
        EXPECT_EQ(shown, L"m") << c.index;
    }
    core.enable(box, false);
    EXPECT_FALSE(core.chooseItem(box, 0)) << "a disabled box takes no choice";
}

}  // namespace
