// The benchmark dialog on the headless core: its start, the settings it reads,
// the button states, the loop timer, closing during a run, the log pane, the
// about box and the minimised window's icon.

#include "VskrBench_test_support.h"

#include <stdexcept>
#include <thread>

namespace benchtest {
namespace {

using namespace std::chrono_literals;

class DialogTest : public BenchWorld {};

TEST_F(DialogTest, FirstStartWithoutStoredValues)
{
    CVskrBenchDlg dialog;
    script().then([&] {
        EXPECT_EQ(textOf(IDC_DBNAME), L"");
        EXPECT_EQ(textOf(IDC_PRJNAME), L"");
        EXPECT_EQ(textOf(IDC_LOOP_MINUTES), L"1");
        EXPECT_EQ(textOf(IDC_LOG), L"");
        EXPECT_EQ(textOf(IDC_RUN_STATUS), L"") << "no run is under way";
        EXPECT_FALSE(core.isBusy());
        EXPECT_EQ(buttons(), "010");
        EXPECT_EQ(core.focus(), item(IDC_DBNAME));
        EXPECT_EQ(core.info(core.topModal())->text, L"VskrBench");
        EXPECT_EQ(core.icon(core.topModal(), true), static_cast<HICON>(IDR_MAINFRAME));
        EXPECT_EQ(core.icon(core.topModal(), false), static_cast<HICON>(IDR_MAINFRAME));
        const std::vector<ui::MenuItem> menu = core.systemMenu(core.topModal());
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_TRUE(menu[0].separator);
        EXPECT_EQ(menu[1].id, IDM_ABOUTBOX);
        EXPECT_EQ(menu[1].text, L"&About VskrBench...");
    });
    script().click(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.loopMinutes, 1);
    EXPECT_EQ(steps.runs, 0);
}

TEST_F(DialogTest, StoredSettingsAreReadAndTheLoopIsHeldToOneToThirty)
{
    struct Case {
        const wchar_t* stored;  // null: not stored
        const wchar_t* shown;
    };
    const Case cases[] = {{nullptr, L"1"}, {L"0", L"1"}, {L"-5", L"1"},  {L"abc", L"1"},
                          {L"1", L"1"},    {L"7", L"7"}, {L"30", L"30"}, {L"45", L"30"}};
    setUserValue(L"DBNAME", L"plantdb");
    setUserValue(L"PRJNAME", L"Refinery");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::string(c.stored, c.stored + wcslen(c.stored)) : "missing");
        core.reset();
        if (c.stored)
            setUserValue(L"LOOP", c.stored);
        CVskrBenchDlg dialog;
        std::wstring shown;
        script().then([&] {
            shown = textOf(IDC_LOOP_MINUTES);
            EXPECT_EQ(textOf(IDC_DBNAME), L"plantdb");
            EXPECT_EQ(textOf(IDC_PRJNAME), L"Refinery");
            EXPECT_EQ(buttons(), "110") << "both names are set";
        });
        script().click(IDOK);
        dialog.DoModal();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.dbName, vc_String(L"plantdb"));
        EXPECT_EQ(dialog.projectName, vc_String(L"Refinery"));
    }
}

TEST_F(DialogTest, StartSingleFollowsBothNameFields)
{
    CVskrBenchDlg dialog;
    std::vector<std::string> states;
    auto note = [&] { states.push_back(buttons()); };
    script().type(IDC_DBNAME, L"db1").then(note);
    script().type(IDC_PRJNAME, L"P1").then(note);
    script().type(IDC_DBNAME, L"").then(note);
    script().type(IDC_DBNAME, L"db2").then(note);
    script().type(IDC_PRJNAME, L"").then(note);
    script().click(IDOK);
    dialog.DoModal();
    EXPECT_EQ(states, (std::vector<std::string>{"010", "110", "010", "110", "010"}));
    EXPECT_EQ(dialog.dbName, vc_String(L"db2"));
    EXPECT_EQ(dialog.projectName, vc_String(L""));
}

// A single run: all three buttons off while it runs, the idle state after.
TEST_F(DialogTest, SingleRunDisablesTheButtonsAndRestoresThem)
{
    steps.hold = true;
    steps.count = 10;
    steps.endTick = 5;
    CVskrBenchDlg dialog;
    std::string during;
    script().type(IDC_DBNAME, L"db1").type(IDC_PRJNAME, L"P1").click(IDC_START_SINGLE);
    waitUntilHeld().then([&] {
        during = buttons();
        EXPECT_TRUE(dialog.workerThread);
        EXPECT_NE(dialog.workerThreadId, 0u);
        // Starting again while the run is under way does nothing.
        core.send(core.topModal(), ui::Message{ui::MsgKind::Command, IDC_START_SINGLE, ui::kNotifyClicked, 0});
        steps.release();
    });
    waitForRunEnd(dialog).then([&] { EXPECT_EQ(buttons(), "110"); });
    // The next start is accepted.
    script().then([&] { steps.hold = false; }).click(IDC_START_SINGLE);
    waitForRunEnd(dialog).click(IDOK);
    dialog.DoModal();
    EXPECT_EQ(during, "000");
    EXPECT_EQ(steps.runs, 2);
    EXPECT_EQ(dialog.workerThreadId, 0u);
}

// The loop: a timer of the given minutes, a run at once and on every tick;
// a tick during a run is dropped; stop enables both starts.
TEST_F(DialogTest, LoopRunsAtOnceAndOnTicksAndDropsTicksDuringARun)
{
    steps.hold = true;
    CVskrBenchDlg dialog;
    std::vector<std::string> states;
    int runsAfterDroppedTick = -1;
    script().type(IDC_DBNAME, L"db1").type(IDC_LOOP_MINUTES, L"5").click(IDC_START_LOOP);
    waitUntilHeld().then([&] {
        EXPECT_EQ(core.timerPeriod(core.topModal(), CVskrBenchDlg::kLoopTimer), 300000u);
        states.push_back(buttons());  // during the first run
        EXPECT_EQ(textOf(IDC_RUN_STATUS), L"Benchmark running...");
        EXPECT_TRUE(core.isBusy());
    });
    // The tick comes while the first run is still held: dropped.
    script().advance(300000ms).then([&] {
        runsAfterDroppedTick = steps.runs;
        steps.release();
    });
    waitForRunEnd(dialog).then([&] {
        states.push_back(buttons());  // the loop state between runs
        EXPECT_EQ(textOf(IDC_RUN_STATUS), L"") << "between the loop's runs";
        EXPECT_FALSE(core.isBusy()) << "between the loop's runs";
        steps.hold = false;
    });
    script().advance(300000ms);
    waitForRunEnd(dialog).then([&] { EXPECT_EQ(steps.runs, 2) << "the next tick is the next chance"; });
    // Stop: both starts on although the project name is empty.
    script().click(IDC_STOP_LOOP).then([&] {
        states.push_back(buttons());
        EXPECT_FALSE(core.hasTimer(core.topModal(), CVskrBenchDlg::kLoopTimer));
    });
    script().advance(600000ms).click(IDOK);
    dialog.DoModal();
    EXPECT_EQ(runsAfterDroppedTick, 1);
    EXPECT_EQ(states, (std::vector<std::string>{"000", "001", "110"}));
    EXPECT_EQ(steps.runs, 2) << "no run after the loop was stopped";
    EXPECT_EQ(dialog.loopMinutes, 5);
}

// From the start of a run to its end, whatever the end, the window says that
// a run is under way: the status line and the busy cursor. The run's first
// lines are in the pane while it is still under way.
TEST_F(DialogTest, StatusLineAndBusyCursorLastFromTheStartToTheEndOfEveryRun)
{
    using Outcome = FakeSteps::Outcome;
    const Outcome outcomes[] = {Outcome::Figures,          Outcome::ConnectFails, Outcome::DatabaseError,
                                Outcome::UnknownError,     Outcome::NoProject,    Outcome::ExtractionError,
                                Outcome::ExtractionUnknown};
    for (const Outcome outcome : outcomes) {
        SCOPED_TRACE(static_cast<int>(outcome));
        core.reset();
        steps.hold = true;
        steps.outcome = outcome;
        steps.count = 10;
        steps.endTick = 5;
        CVskrBenchDlg dialog;
        std::wstring statusDuring = L"(not seen)";
        std::wstring statusAfter = L"(not seen)";
        std::wstring paneDuring;
        bool busyDuring = false;
        bool busyAfter = true;
        script().type(IDC_DBNAME, L"db1").type(IDC_PRJNAME, L"P1").click(IDC_START_SINGLE);
        waitUntilHeld().then([&] {
            statusDuring = textOf(IDC_RUN_STATUS);
            busyDuring = core.isBusy();
            paneDuring = textOf(IDC_LOG);
            steps.release();
        });
        waitForRunEnd(dialog).then([&] {
            statusAfter = textOf(IDC_RUN_STATUS);
            busyAfter = core.isBusy();
        });
        script().click(IDOK);
        dialog.DoModal();
        EXPECT_EQ(statusDuring, L"Benchmark running...");
        EXPECT_TRUE(busyDuring);
        EXPECT_EQ(paneDuring, paneOf({std::wstring(32, L'-'), L"Benchmark started.", kStamp,
                                      L"Connection to project 'P1' in database 'db1'..."}));
        EXPECT_EQ(statusAfter, L"");
        EXPECT_FALSE(busyAfter);
    }
}

TEST_F(DialogTest, LoopMinutesOutsideTheRangeKeepTheLoopFromStarting)
{
    setUserValue(L"LOOP", L"12");
    CVskrBenchDlg dialog;
    script().type(IDC_LOOP_MINUTES, L"31").click(IDC_START_LOOP).answer(IDOK).then([&] {
        EXPECT_FALSE(core.hasTimer(core.topModal(), CVskrBenchDlg::kLoopTimer));
        EXPECT_EQ(buttons(), "010");
        EXPECT_EQ(core.focus(), item(IDC_LOOP_MINUTES));
    });
    // Close validates too: it stays open until the value is right.
    script().click(IDOK).answer(IDOK).then([&] { EXPECT_NE(core.topModal(), 0u); });
    script().type(IDC_LOOP_MINUTES, L"30").click(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(core.messageBoxes().size(), 2u);
    EXPECT_EQ(core.messageBoxes()[0].text, L"Please enter an integer between 1 and 30.");
    EXPECT_EQ(core.messageBoxes()[0].caption, L"VskrBench");
    EXPECT_EQ(steps.runs, 0);
    EXPECT_EQ(userValue(L"LOOP"), L"12") << "LOOP is never written";
}

// Closing while a run is under way waits for the run's end; the loop timer
// stops at once.
TEST_F(DialogTest, CloseDuringARunWaitsForTheRunToEnd)
{
    struct Case {
        const char* name;
        std::function<void(ui::Core&)> close;
        int result;
    };
    const Case cases[] = {
        {"Close button", [](ui::Core& c) { c.click(c.dialogItem(c.topModal(), IDOK)); }, IDOK},
        {"close box", [](ui::Core& c) { c.requestClose(c.topModal()); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.reset();
        steps.hold = true;
        steps.runs = 0;
        CVskrBenchDlg dialog;
        bool openWhileRunning = false;
        script().type(IDC_DBNAME, L"db1").type(IDC_PRJNAME, L"P1").click(IDC_START_LOOP);
        waitUntilHeld().then([&] {
            c.close(core);
            openWhileRunning = core.topModal() != 0 && dialog.closePending();
            EXPECT_FALSE(core.hasTimer(core.topModal(), CVskrBenchDlg::kLoopTimer));
            // Neither a tick nor a click starts another run now.
            core.click(item(IDC_STOP_LOOP));
            core.click(item(IDC_START_SINGLE));
            steps.release();
        });
        script().waitUntil([&] { return core.isModalEnded(dialog.m_hWnd); }, 10s, "the dialog's end");
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(openWhileRunning);
        EXPECT_FALSE(dialog.workerThread) << "the dialog ended with the run";
        EXPECT_FALSE(core.isBusy());
        EXPECT_EQ(steps.runs, 1);
    }
}

TEST_F(DialogTest, LogPaneBeginsWithAnEmptyLineAndFollowsTheNewest)
{
    CVskrBenchDlg dialog;
    script().then([&] {
        dialog.appendLog(L"first");
        dialog.appendLog(L"second");
        EXPECT_EQ(textOf(IDC_LOG), L"\r\nfirst\r\nsecond");
        int start = 0, end = 0;
        core.selection(item(IDC_LOG), start, end);
        EXPECT_EQ(start, 15);
        EXPECT_EQ(end, 15);
        EXPECT_EQ(core.info(item(IDC_LOG))->caretScrolls, 2u);
    });
    script().click(IDOK);
    dialog.DoModal();
}

// The worker's log lines and button switches are carried out on the
// user-interface thread before the worker goes on.
TEST_F(DialogTest, WorkersCallsAreDoneBeforeItGoesOn)
{
    std::wstring paneSeenByWorker;
    std::string buttonsSeenByWorker;
    std::atomic<ui::Handle> window{0};
    steps.afterBegin = [&](VskrBenchRun& run) {
        run.log(L"worker line");
        ui::Core& c = ui::Core::instance();
        c.getText(c.dialogItem(window, IDC_LOG), paneSeenByWorker);
        for (int id : {IDC_START_SINGLE, IDC_START_LOOP, IDC_STOP_LOOP})
            buttonsSeenByWorker += c.isEnabled(c.dialogItem(window, id)) ? '1' : '0';
    };
    steps.outcome = FakeSteps::Outcome::ConnectFails;
    CVskrBenchDlg dialog;
    script().then([&] { window = core.topModal(); });
    script().type(IDC_DBNAME, L"db1").type(IDC_PRJNAME, L"P1").click(IDC_START_SINGLE);
    waitForRunEnd(dialog).click(IDOK);
    dialog.DoModal();
    EXPECT_EQ(paneSeenByWorker.substr(paneSeenByWorker.size() - 13), L"\r\nworker line");
    EXPECT_EQ(buttonsSeenByWorker, "000");
}

// The window goes while the worker waits in a call into it (here: the loop
// fails): the call fails at once, the worker finishes, the dialog's end waits
// for it and nothing hangs.
TEST_F(DialogTest, WindowGoingWhileTheWorkerWaitsInACallDoesNotHang)
{
    steps.hold = true;
    steps.count = 3;
    steps.endTick = 3;
    {
        CVskrBenchDlg dialog;
        script().type(IDC_DBNAME, L"db1").type(IDC_PRJNAME, L"P1").click(IDC_START_SINGLE);
        waitUntilHeld().then([&] {
            steps.release();
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (core.queuedCalls() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            EXPECT_EQ(core.queuedCalls(), 1u) << "the worker waits in its call";
            throw std::runtime_error("the user interface stops here");
        });
        EXPECT_THROW(dialog.DoModal(), std::runtime_error);
        EXPECT_TRUE(core.isBusy()) << "the run never reached its end in the window";
    }
    EXPECT_FALSE(core.isBusy()) << "the dialog's end leaves no busy cursor behind";
    EXPECT_EQ(steps.runs, 1);
    EXPECT_EQ(core.queuedCalls(), 0u);
}

TEST_F(DialogTest, AboutBoxIsTitledInTheEnvironmentsLanguage)
{
    struct Case {
        const char* language;
        const wchar_t* title;
    };
    const Case cases[] = {{"GERMAN", L"&\u00dcber VskrBench..."},
                          {"ENGLISH", L"&About VskrBench..."},
                          {"FRENCH", L"&About VskrBench..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        core.reset();
        writeIni(c.language);
        CVskrBenchDlg dialog;
        std::wstring title;
        std::wstring text;
        script().chooseSystemMenuItem(IDM_ABOUTBOX).then([&] {
            title = core.info(core.topModal())->text;
            text = textOf(IDC_ABOUT_TEXT);
        });
        script().click(IDOK).click(IDOK);  // the about box's OK, then the dialog's Close
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, L"VOSKARE Benchmark Release 18.0.0.50 / 2018-12-13\n\nVoskare plant design suite\nAll rights "
                        L"reserved.\n");
    }
}

TEST_F(DialogTest, MinimisedWindowShowsItsIconInTheMiddle)
{
    CVskrBenchDlg dialog;
    script().then([&] {
        const ui::Handle window = core.topModal();
        core.setClientSize(window, ui::Size{400, 300});
        core.paint(window);
        EXPECT_TRUE(core.iconDrawings().empty()) << "not minimised";
        core.setIconic(window, true);
        core.paint(window);
        EXPECT_EQ(core.send(window, ui::Message{ui::MsgKind::QueryDragIcon, 0, 0, 0}), IDR_MAINFRAME);
    });
    script().click(IDOK);
    dialog.DoModal();
    ASSERT_EQ(core.iconDrawings().size(), 1u);
    EXPECT_EQ(core.iconDrawings()[0].x, (400 - 32 + 1) / 2);
    EXPECT_EQ(core.iconDrawings()[0].y, (300 - 32 + 1) / 2);
    EXPECT_EQ(core.iconDrawings()[0].icon, static_cast<HICON>(IDR_MAINFRAME));
}

}  // namespace
}  // namespace benchtest
