// The benchmark program: the benchmark dialog as a window on screen, or,
// with "--no-window", the same dialog and run without a screen, the log
// printed on standard output.

#include "VskrBench.h"
#include "VskrBenchConsole.h"
#include "VskrBenchResources.h"
#include "mfc.h"
#include "schema_registration.h"
#include "ui_QtPresenter.h"

#include <cstdio>
#include <cstring>

namespace {

CVskrBenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    zel_startUp();
    if (argc == 2 && std::strcmp(argv[1], "--no-window") == 0)
        return runBenchmarkWithoutWindow(stdout);
    return ui::runWithQtPresenter(argc, argv, [] { return AfxWinMain(&vskrBenchResources()); });
}
