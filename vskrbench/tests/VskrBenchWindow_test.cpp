// The benchmark program as a user meets it: the window on Qt's screenless
// platform over a demo database whose names are the last used ones; a click
// on "Start single Benchmark" runs the benchmark, the log pane shows the
// figures, "Close" ends the program, and Bench.csv holds the run's line.

#include "db_test_support.h"

#include "QBRDatabaseMgr.h"
#include "VskrBench.h"
#include "VskrBenchResources.h"
#include "demo_project.h"
#include "mfc.h"
#include "ow_Database.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "vc_Environment.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <string>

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

class BenchWindowTest : public dbtest::DbTest {};

TEST_F(BenchWindowTest, StartSingleBenchmarkRunsOnTheDemoDatabase)
{
    // The demo database, made as the demo generator makes it.
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    makeDatabase("net.sys");
    makeDatabase("demo");
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo")));
    demo::ProjectShape shape;
    shape.objects = 400;
    const demo::BuildResult made = demo::buildProject("Demo", shape, {});
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo")));
    db->closeSession(true);
    ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"DBNAME", L"demo"));
    ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(L"VSKRBench"), L"PRJNAME", L"Demo"));

    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_bench";
    char* argv[] = {name, nullptr};
    CVskrBenchApp program;  // the program's one application object
    std::string log;
    bool clicked = false;
    const auto started = std::chrono::steady_clock::now();
    const int result = ui::runWithQtPresenter(argc, argv, [&] {
        // The user's part, polled on the window's own loop.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            const bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(60);
            if (!clicked) {
                if (QPushButton* start = button("Start single Benchmark"); start && start->isEnabled()) {
                    start->click();
                    clicked = true;
                }
            }
            auto* pane = findWidget<QPlainTextEdit>([](QPlainTextEdit*) { return true; });
            if (pane)
                log = pane->toPlainText().toStdString();
            if (late || log.find("Benchmark finished.") != std::string::npos) {
                poll->stop();
                poll->deleteLater();
                if (QPushButton* close = button("Close"))
                    close->click();
            }
        });
        poll->start(20);
        return AfxWinMain(&vskrBenchResources());
    });
    ui::Core::instance().reset();

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(clicked) << "the start button was found enabled with the last used names";
    EXPECT_NE(log.find("Extracted objects: " + std::to_string(made.extracted) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Benchmark finished."), std::string::npos) << log;
    const std::string csv = dbtest::readBytes(dir.file("prj/Bench.csv"));
    EXPECT_NE(csv.find(";demo;Demo;" + std::to_string(made.extracted) + ";"), std::string::npos) << csv;
    EXPECT_FALSE(db->isSessionOpen()) << "the program closed its session";
}

}  // namespace
