// The information program on Qt's screenless platform over a small demo
// database: the whole road (start dialog, main view, tree, object dialog,
// exit), the start dialog cancelled or ended by a quit signal, and the
// program without a display.

#include "VskrInfo_road.h"

#include <QTimer>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vskrinfo_offscreen_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;

TEST_F(InfoProgramTest, TheRoadFromTheStartDialogToAnObjectDialog)
{
    makeDemo(40);
    RoadWalker walker("offscreen");
    const int result = runOn("offscreen", walker);
    expectRoadWalked(walker.report, result);
    EXPECT_NE(walker.report.frameTitle.find(L"Kovel"), std::wstring::npos) << "the frame's title";
}

// The demo without its user: the account the program runs under is no user
// of the system database, so OK on the project is refused with a message
// and the dialog stays for another choice (here: Cancel).
TEST_F(InfoProgramTest, AnAccountThatIsNoUserIsToldItIsNoMemberOfTheProject)
{
    makeDemo(10, /*member=*/false);
    // No one from an earlier run in this process is still logged in.
    ow_UserManager& users = *ow_UserManager::instance();
    users.setCurrentUser(zel_String(""), zel_UcString(L""), L"");
    users.setBasicRights(false, false, false, false, false, false, false, false, false, false, false, false, false);
    RoadWalker walker("refused");
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(InfoProgramTest::traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_TRUE(walker.report.projectPicked);
    EXPECT_EQ(walker.report.refusal, L"You are not a member of this project.");
    EXPECT_TRUE(walker.report.dialogStayed);
    EXPECT_FALSE(walker.report.mainViewShown);
}

// Ends the start dialog once it shows, by its cancel button or by a quit
// signal to the process; notes whether a main view came.
struct StartDialogEnding {
    bool bySignal = false;
    bool dialogShown = false;
    bool mainViewShown = false;

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] {
            auto* timer = new QTimer(qApp);
            QObject::connect(timer, &QTimer::timeout, [this, timer] {
                auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
                if (dialog == nullptr || vskrinfo_test::widgetOf(dialog->loadedDialog()) == nullptr)
                    return;
                dialogShown = true;
                timer->stop();
                if (bySignal)
                    std::raise(SIGTERM);
                else
                    ui::Core::instance().click(dialog->cancelButton()->handle());
            });
            timer->start(30);
        };
        watch.mainViewShown = [this](zel_VoskareView&) {
            mainViewShown = true;
            vskrinfo::requestQuit();
        };
        return watch;
    }
};

TEST_F(InfoProgramTest, TheStartDialogEndedByCancelOrAQuitSignalEndsTheProgram)
{
    makeDemo(10);
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Cancel");
        StartDialogEnding ending;
        ending.bySignal = bySignal;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        const int result = vskrinfo::runProgram(argc, argv, ending.observer());
        ui::Core::instance().reset();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ending.dialogShown);
        EXPECT_FALSE(ending.mainViewShown);
    }
    // The program's own handlers are gone again: SIGTERM is the default's.
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// The program itself, started without any display: it says so and ends
// with exit code 2 before it starts anything.
TEST(InfoProgramWithoutDisplay, SaysSoAndEndsWithExitCode2)
{
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + VSKR_INFO +
                                " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr)
        text += buffer;
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(text, vskrinfo::noDisplayMessage() + "\n");
    EXPECT_NE(text.find("no display"), std::string::npos);
}

}  // namespace vskrinfo_offscreen_test
