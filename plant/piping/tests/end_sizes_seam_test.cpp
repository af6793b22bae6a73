// The pipe-line search of the named calculations reads the nominal size at the manager's own point kinds
// through the manager once the plant utilities have started.

#include "piping_test_world.h"

#include "PipeLineConnectionCheck.h"

namespace pipingtest {
namespace {

class EndSizesSeamTest : public PipingTest {};

TEST_F(EndSizesSeamTest, ThePipeLineSearchReadsTheManagersPointSizes)
{
    ASSERT_NE(PipeEndNominalSizes::installed(), nullptr) << "installed by the plant utilities' start-up";
    zel_WorldObject* pipe = part("ZEL-PIPE", {{"1", ""}, {"2", ""}});
    setText(pipe, "DN", "50");
    zel_ConnectionPoint* own = pointOf(pipe, "1");
    zel_ConnectionPoint* other = pointOf(pipe, "2");
    own->setType("VCS-CPX1");
    other->setType("VCS-CPSY");
    setText(own, "DN", "100");
    setText(other, "DN", "100");
    // A first end asks its own "DN"; a symbol's point outside symbol mode is none of the manager's kinds, so
    // the owner answers.
    EXPECT_EQ(pointNominalSize(own), L"100");
    EXPECT_EQ(pointNominalSize(other), L"50");
}

}  // namespace
}  // namespace pipingtest
