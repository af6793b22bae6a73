// The information program: the start dialog on the database network, then
// the main view of the chosen project. Without a display it says so and
// ends with exit code 2.

#include "VskrInfo.h"

int main(int argc, char** argv)
{
    return vskrinfo::programMain(argc, argv);
}
