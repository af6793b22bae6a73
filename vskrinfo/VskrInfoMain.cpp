// The information program: the start dialog on the database network, then
// the main view of the chosen project. Without a display it says so and
// ends with exit code 2.

#include "VskrInfo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (!vskrinfo::hasDisplay()) {
        std::fprintf(stderr, "%s\n", vskrinfo::noDisplayMessage().c_str());
        return 2;
    }
    vskrinfo::startUpLayers();
    return vskrinfo::runProgram(argc, argv);
}
