// The invariant checks that the fuzz target and the soak rely on must
// accept the game's own routes and reject broken ones.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/keys.h"
#include "shell/shell.h"

namespace {

// Leaves a zeroed record for the tests after these.
class Harness : public ::testing::Test {
 protected:
  void TearDown() override { ResetAllState(); }
};

void StartEasy(uint32_t seed) {
  std::string error;
  ASSERT_TRUE(harness::Open(&error)) << error;
  harness::NewRun(seed);
  ASSERT_EQ(harness::Down(vbKeySpace, 0), "");
  ASSERT_FALSE(mdlMake.SolutionPath.empty());
}

TEST_F(Harness, FollowsTheRouteToTheGoal) {
  StartEasy(11);
  long ticks = 0;
  for (int i = 0; i < 400 && mdlTazu.GoalReached == kFalse; ++i)
    ASSERT_EQ(harness::Follow(mdlMake.SolutionPath[0], &ticks), "");
  EXPECT_NE(mdlTazu.GoalReached, kFalse);
  EXPECT_EQ(mdlMake.SolutionPath, "");
  EXPECT_EQ(harness::RouteProblem(), "");
}

TEST_F(Harness, RejectsBrokenRoutes) {
  StartEasy(11);
  const std::string route = mdlMake.SolutionPath;
  EXPECT_EQ(harness::RouteProblem(), "");
  mdlMake.SolutionPath = route.substr(1);
  EXPECT_NE(harness::RouteProblem(), "");
  mdlMake.SolutionPath = route + "5";
  EXPECT_NE(harness::RouteProblem(), "");
  mdlMake.SolutionPath = "x" + route;
  EXPECT_NE(harness::RouteProblem(), "");
  // Out of the grid at the start corner.
  mdlMake.SolutionPath = "4" + route;
  EXPECT_NE(harness::RouteProblem(), "");
}

TEST_F(Harness, TrapRoomRouteStartsWithTheWayOut) {
  StartEasy(11);
  const std::string route = mdlMake.SolutionPath;
  mdlTazu.PlayerCell = Cell{3, 0, 0};
  mdlTazu.TrapReturnFloor = 0;
  mdlTazu.TrapHoleLevel = 1;  // fell up through the ceiling: out is down
  mdlMake.SolutionPath = "1" + route;
  EXPECT_EQ(harness::RouteProblem(), "");
  mdlMake.SolutionPath = "0" + route;
  EXPECT_NE(harness::RouteProblem(), "");
}

TEST_F(Harness, ChecksHeadingAndContents) {
  StartEasy(11);
  EXPECT_EQ(harness::CheckState(true), "");
  mdlTazu.Heading = 10;
  EXPECT_NE(harness::CheckState(false), "");
  mdlTazu.Heading = 360;
  EXPECT_NE(harness::CheckState(false), "");
  mdlTazu.Heading = 337.5f;
  EXPECT_EQ(harness::CheckState(false), "");
  mdlTazu.Contents(0, 1, 1) = 9;
  EXPECT_NE(harness::CheckState(false), "");
}

}  // namespace
