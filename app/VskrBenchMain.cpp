// The benchmark program: the benchmark dialog as a window on screen.

#include "VskrBench.h"
#include "VskrBenchResources.h"
#include "mfc.h"
#include "ui_QtPresenter.h"

namespace {

CVskrBenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    return ui::runWithQtPresenter(argc, argv, [] { return AfxWinMain(&vskrBenchResources()); });
}
