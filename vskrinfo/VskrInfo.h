#pragma once
// The information program: the start dialog on the database network, then
// the main view with the chosen project's tree windows, in real windows of
// the Qt presenter, until the user quits (File > Exit, the frame's close
// box, or SIGTERM/SIGINT, which quit the same way).

#include <functional>
#include <string>

class zel_VoskareView;

namespace vskrinfo {

// Whether Qt has somewhere to draw: DISPLAY, WAYLAND_DISPLAY or a chosen
// QT_QPA_PLATFORM.
bool hasDisplay();

// The line printed when there is none.
std::string noDisplayMessage();

// The start-ups of every layer, in their order; once per process.
void startUpLayers();

// What a caller may watch while the program runs (the tests drive it so).
struct Observer {
    // Once the Qt application stands, before the start dialog shows.
    std::function<void()> started;
    // The main view, once it is built and shown.
    std::function<void(zel_VoskareView&)> mainViewShown;
};

// The program's whole run after the start-ups: 0 when the user quit (or
// cancelled the start dialog), 2 without a display, 1 when the session could
// not be opened.
int runProgram(int& argc, char** argv, const Observer& observer = {});

// The program's whole life as vskr_info's main lives it: without a display
// it says so and answers 2; otherwise the start-ups of every layer, then the
// run (runProgram). A bench or a test that calls it runs the program's own
// start-up, with the observer watching.
int programMain(int& argc, char** argv, const Observer& observer = {});

// Asks the running program to quit as File > Exit does (safe from a signal
// handler: it only sets a flag that the program's timer reads).
void requestQuit();

}  // namespace vskrinfo
