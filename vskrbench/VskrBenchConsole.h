#pragma once
// The benchmark without a window: the same program, dialog and run as on
// screen, driven on the headless user-interface core. It presses "Start
// single Benchmark" on the last used names, prints every line of the log pane
// as it appears, and closes the dialog when the run has ended.

#include <cstdio>

// The whole program without a window. Answers 0 when the run finished with
// its figures, 1 when it ended on a failure (the log says which), 2 when no
// database and project names are stored to run on (err says how to store
// them; nothing is run).
int runBenchmarkWithoutWindow(std::FILE* out, std::FILE* err = stderr);
