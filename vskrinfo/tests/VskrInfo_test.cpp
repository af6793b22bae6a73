// The information program on Qt's screenless platform over a small demo
// database: the whole road (start dialog, main view, tree, object dialog,
// exit), the start dialog cancelled, and no display at all.

#include "VskrInfo_road.h"

#include <cstdlib>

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

}  // namespace vskrinfo_offscreen_test
