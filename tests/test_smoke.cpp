/*
 * Checks that a full reset leaves score, contents and messages empty.
 */
#include <gtest/gtest.h>

#include "shell/state.h"

TEST(State, StartsZeroed) {
  ResetAllState();
  EXPECT_EQ(mdlTazu.Score, 0);
  EXPECT_FALSE(mdlTazu.Contents.Allocated());
  EXPECT_EQ(mdlTazu.MessageLines[0], "");
}
