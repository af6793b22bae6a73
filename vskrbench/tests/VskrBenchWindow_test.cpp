// The benchmark program as a user meets it: the window on Qt's screenless
// platform over a demo database whose names are the last used ones; a click
// on "Start single Benchmark" runs the benchmark, the log pane shows the
// figures, "Close" ends the program, and Bench.csv holds the run's line.
// While a run is under way the window says so, and an unknown database is
// reported with the reason.

#include "db_test_support.h"

#include "QBRDatabaseMgr.h"
#include "VskrBench.h"
#include "VskrBenchResources.h"
#include "VskrBenchRun.h"
#include "demo_project.h"
#include "mfc.h"
#include "ow_Database.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "vc_Environment.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>

namespace {

// Any visible top-level window's child that fits.
template <class W>
W* findWidget(const std::function<bool(W*)>& fits)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (W* widget : top->findChildren<W*>())
            if (fits(widget))
                return widget;
    }
    return nullptr;
}

QPushButton* button(const char* text)
{
    return findWidget<QPushButton>([&](QPushButton* b) { return b->text() == QString::fromUtf8(text); });
}

std::string paneText()
{
    auto* pane = findWidget<QPlainTextEdit>([](QPlainTextEdit*) { return true; });
    return pane != nullptr ? pane->toPlainText().toStdString() : std::string();
}

// What the window shows besides the log: the status line and the cursor.
struct BusyState {
    bool statusShown = false;  // a visible "Benchmark running..."
    bool waitCursor = false;
};

BusyState busyState()
{
    BusyState state;
    state.statusShown = findWidget<QLabel>([](QLabel* label) {
                            return label->isVisible() && label->text() == QStringLiteral("Benchmark running...");
                        }) != nullptr;
    const QCursor* cursor = QApplication::overrideCursor();
    state.waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    return state;
}

// Holds a run where its extraction is about to begin until the test lets it
// go on.
struct ExtractionGate {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::atomic<bool> waiting{false};

    void hold()
    {
        std::unique_lock<std::mutex> guard(lock);
        waiting = true;
        changed.wait(guard, [this] { return released; });
        waiting = false;
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
};

ExtractionGate* g_gate = nullptr;

class BenchWindowTest : public dbtest::DbTest {
protected:
    void TearDown() override
    {
        setBenchmarkExtractionHook(nullptr);
        g_gate = nullptr;
        DbTest::TearDown();
    }

    void makeDefinitionDatabases()
    {
        makeDatabase("plant.def");
        makeDatabase("parts.art");
        makeDatabase("net.sys");
    }

    // The demo database, made as the demo generator makes it; answers the
    // count of objects the benchmark extracts.
    int makeDemo(int objects)
    {
        makeDefinitionDatabases();
        makeDatabase("demo");
        db->openSession();
        EXPECT_TRUE(db->connectDatabase(vc_String(L"demo")));
        EXPECT_TRUE(db->setDefaultDatabase(vc_String(L"demo")));
        demo::ProjectShape shape;
        shape.objects = objects;
        const demo::BuildResult made = demo::buildProject("Demo", shape, {});
        EXPECT_TRUE(db->disconnectDatabase(vc_String(L"demo")));
        db->closeSession(true);
        return made.extracted;
    }

    static void storeNames(const wchar_t* database, const wchar_t* project)
    {
        ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"DBNAME", database));
        ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"PRJNAME", project));
    }

    // Runs the program; what the user does, step, is called on the window's own
    // loop every 20 ms until it answers true, or with late set once a minute
    // has passed; then "Close" is clicked. Answers the program's result.
    int runProgram(const std::function<bool(bool late)>& step)
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_bench";
        char* argv[] = {name, nullptr};
        CVskrBenchApp program;  // the program's one application object
        const auto started = std::chrono::steady_clock::now();
        const int result = ui::runWithQtPresenter(argc, argv, [&] {
            // On the stack, not deleteLater: a loop that ends before the
            // deferred delete is handled would leak the timer.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                const bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(60);
                if (!step(late) && !late)
                    return;
                poll.stop();
                if (QPushButton* close = button("Close"))
                    close->click();
            });
            poll.start(20);
            return AfxWinMain(&vskrBenchResources());
        });
        ui::Core::instance().reset();
        return result;
    }

    // Clicks "Start single Benchmark" once it is enabled; true once clicked.
    static bool clickStartOnce(bool& clicked)
    {
        if (!clicked) {
            if (QPushButton* start = button("Start single Benchmark"); start && start->isEnabled()) {
                start->click();
                clicked = true;
            }
        }
        return clicked;
    }

    // The run's end as the window shows it: the start button back on with
    // the run's last line in the pane. The buttons come back in the same
    // call as the status line and the cursor.
    static bool runEndedWith(const std::string& lastLine)
    {
        QPushButton* start = button("Start single Benchmark");
        return start != nullptr && start->isEnabled() && paneText().find(lastLine) != std::string::npos;
    }

    bool benchCsvExists() const
    {
        struct stat info;
        return ::stat(dir.file("prj/Bench.csv").c_str(), &info) == 0;
    }
};

TEST_F(BenchWindowTest, StartSingleBenchmarkRunsOnTheDemoDatabase)
{
    const int extracted = makeDemo(400);
    storeNames(L"demo", L"Demo");
    std::string log;
    bool clicked = false;
    const int result = runProgram([&](bool) {
        clickStartOnce(clicked);
        log = paneText();
        return log.find("Benchmark finished.") != std::string::npos;
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(clicked) << "the start button was found enabled with the last used names";
    EXPECT_NE(log.find("Extracted objects: " + std::to_string(extracted) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Benchmark finished."), std::string::npos) << log;
    const std::string csv = dbtest::readBytes(dir.file("prj/Bench.csv"));
    EXPECT_NE(csv.find(";demo;Demo;" + std::to_string(extracted) + ";"), std::string::npos) << csv;
    EXPECT_FALSE(db->isSessionOpen()) << "the program closed its session";
}

// A run held where its extraction begins: the pane shows the run's start and
// the window its busy state; both states go with the run's end.
TEST_F(BenchWindowTest, RunUnderWayShowsItsStartAndTheBusyStateUntilItsEnd)
{
    makeDemo(200);
    storeNames(L"demo", L"Demo");
    ExtractionGate gate;
    g_gate = &gate;
    setBenchmarkExtractionHook([] { g_gate->hold(); });

    bool clicked = false;
    bool held = false;
    std::string paneWhileHeld;
    BusyState before;
    BusyState whileHeld;
    BusyState after{true, true};
    bool ended = false;
    const int result = runProgram([&](bool late) {
        if (!clicked)
            before = busyState();
        clickStartOnce(clicked);
        if (!held && gate.waiting) {
            held = true;
            paneWhileHeld = paneText();
            whileHeld = busyState();
            gate.release();
        }
        if (late)
            gate.release();  // Close waits for the run
        if (held && runEndedWith("Benchmark finished.")) {
            after = busyState();
            ended = true;
        }
        return ended;
    });

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(held) << "the run reached its extraction";
    EXPECT_FALSE(before.statusShown);
    EXPECT_FALSE(before.waitCursor);
    // The pane begins with an empty line; nothing of the extraction yet.
    const std::regex started("\n-{32}\nBenchmark started\\.\n[^\n]+\n"
                             "Connection to project 'Demo' in database 'demo'\\.\\.\\.");
    EXPECT_TRUE(std::regex_match(paneWhileHeld, started)) << paneWhileHeld;
    EXPECT_TRUE(whileHeld.statusShown);
    EXPECT_TRUE(whileHeld.waitCursor);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(after.statusShown);
    EXPECT_FALSE(after.waitCursor);
    EXPECT_TRUE(benchCsvExists());
}

// A database that does not exist: the failure line and, on the next line,
// the reason the error manager was given (the error file's line, less its
// time stamp); no line in Bench.csv; no busy state left.
TEST_F(BenchWindowTest, UnknownDatabaseShowsTheFailureAndItsReason)
{
    makeDefinitionDatabases();
    storeNames(L"nosuchdb", L"Demo");
    bool clicked = false;
    std::string log;
    BusyState after{true, true};
    const int result = runProgram([&](bool) {
        if (!clickStartOnce(clicked) || !runEndedWith("Failed to connect to database."))
            return false;
        log = paneText();
        after = busyState();
        return true;
    });

    EXPECT_EQ(result, 0);
    const std::string failure = "\nConnection to project 'Demo' in database 'nosuchdb'...\n"
                                "Failed to connect to database.\n";
    const std::size_t at = log.find(failure);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string reason = log.substr(at + failure.size());
    EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line, the run's last: " << log;
    EXPECT_NE(reason.find("nosuchdb"), std::string::npos) << reason;
    const std::string errors = errorFile();
    EXPECT_EQ(errors.rfind(reason, 0), 0u) << errors;
    EXPECT_FALSE(benchCsvExists());
    EXPECT_FALSE(after.statusShown);
    EXPECT_FALSE(after.waitCursor);
}

// F1 in the window: the program's own help in the desktop's viewer, or a
// box that says why it cannot show.
TEST_F(BenchWindowTest, F1ShowsTheProgramsHelpOrSaysWhyNot)
{
    makeDefinitionDatabases();
    storeNames(L"demo", L"Demo");
    const std::string given = dir.file("viewer.given");
    // The file is the last argument; the ones before it the viewer notes too.
    const std::string viewer = dir.file("the viewer");
    dbtest::writeBytes(viewer, "#!/bin/sh\nwhile [ $# -gt 1 ]; do printf '%s\\n' \"$1\" >> '" + given +
                                   ".before'; shift; done\nprintf '%s' \"$1\" > '" + given + "'\n");
    ::chmod(viewer.c_str(), 0755);
    // Read as every configured program is: its words, a path with blanks in
    // double quotes.
    const std::string quoted = "\"" + viewer + "\"";

    struct Case {
        const char* what;
        std::optional<std::string> helpFile;  // HELP_FILE
        bool viewerStarts;
        std::optional<std::string> opener;  // VOSKARE_OPEN_PROGRAM, else the recording viewer
        std::string before;                 // what the viewer gets before the file
    };
    const std::string noOpener = dir.file("no-opener/xdg-open");
    const Case cases[] = {
        {"the shipped help", std::nullopt, true, std::nullopt, ""},
        {"an opener with its arguments", std::nullopt, true, quoted + " --new-window", "--new-window\n"},
        {"a help file that is not there", dir.file("nowhere/voskare.html"), false, std::nullopt, ""},
        {"no desktop opener installed", std::nullopt, false, noOpener, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(given.c_str());
        ::unlink((given + ".before").c_str());
        dbtest::ScopedEnv helpFile{"HELP_FILE", c.helpFile};
        dbtest::ScopedEnv opener{"VOSKARE_OPEN_PROGRAM", c.opener ? *c.opener : quoted};
        bool pressed = false;
        std::string boxText;
        const int result = runProgram([&](bool) {
            if (!pressed) {
                QPushButton* start = button("Start single Benchmark");
                if (start == nullptr || !start->isVisible())
                    return false;
                // On the next turn of the loop, as the window system hands
                // a key over: a box it opens runs a loop of its own, in
                // which this step goes on.
                QTimer::singleShot(0, start, [start] { QTest::keyClick(start, Qt::Key_F1); });
                pressed = true;
                return false;
            }
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text().toStdString();
                box->accept();
                return true;
            }
            struct stat info;
            return ::stat(given.c_str(), &info) == 0 && info.st_size > 0;
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(pressed);
        if (c.viewerStarts) {
            const std::string opened = dbtest::readBytes(given);
            EXPECT_EQ(std::filesystem::path(opened).filename(), "voskare.html") << opened;
            EXPECT_TRUE(std::filesystem::is_regular_file(opened)) << opened;
            EXPECT_EQ(boxText, "");
            EXPECT_EQ(std::filesystem::exists(given + ".before") ? dbtest::readBytes(given + ".before") : "", c.before);
        } else if (c.helpFile) {
            EXPECT_EQ(boxText, "The help file " + *c.helpFile + " was not found.");
            EXPECT_FALSE(std::filesystem::exists(given)) << "no viewer for a file that is not there";
        } else {
            // Without the opener the help cannot show: the box names it.
            EXPECT_EQ(boxText.rfind("The program " + noOpener + " that shows the help file ", 0), 0u) << boxText;
        }
    }
}

}  // namespace
