// The codes keep the numbers the dumps, the recordings and the scenario
// files hold: renaming is free, renumbering is not.
#include <gtest/gtest.h>

#include <array>

#include "maze/maze.h"
#include "state/codes.h"

// Pins the numeric values of the codes and the helpers that convert between them. Actions map to
// directions, directions to digits and passage bits, and trap and item pairs to a single content
// code and back. Two opposite directions share one passage bit, because a passage is stored once,
// in one of the two cells it joins.
TEST(Codes, NumbersOfActionsDirectionsAndPassages) {
  EXPECT_EQ((std::array<int16_t, 7>{kActNone, kActClimbUp, kActClimbDown, kActTurnLeft,
                                    kActTurnRight, kActStepForward, kActStepBack}),
            (std::array<int16_t, 7>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ((std::array<int16_t, 6>{kDirUp, kDirDown, kDirWest, kDirEast, kDirSouth, kDirNorth}),
            (std::array<int16_t, 6>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(ClimbDir(kActClimbUp), kDirUp);
  EXPECT_EQ(ClimbDir(kActClimbDown), kDirDown);
  // Each direction: its opposite, its digit, the bit and which cell holds it.
  const struct {
    // The neighbour flag is true for down, east and north, whose bit is kept in the cell on the
    // other side.
    int16_t dir, opposite;
    char digit;
    uint8_t bit;
    bool neighbour;
  } dirs[] = {{kDirUp, kDirDown, '0', 1, false},     {kDirDown, kDirUp, '1', 1, true},
              {kDirWest, kDirEast, '2', 2, false},   {kDirEast, kDirWest, '3', 2, true},
              {kDirSouth, kDirNorth, '4', 4, false}, {kDirNorth, kDirSouth, '5', 4, true}};
  for (const auto& d : dirs) {
    EXPECT_EQ(OppositeDir(d.dir), d.opposite) << d.dir;
    EXPECT_EQ(DirDigit(d.dir), d.digit) << d.dir;
    EXPECT_EQ(DigitDir(d.digit), d.dir) << d.dir;
    EXPECT_EQ(PassageBit(d.dir), d.bit) << d.dir;
    EXPECT_EQ(NeighbourHoldsPassage(d.dir), d.neighbour) << d.dir;
    EXPECT_TRUE(IsDirection(d.dir));
  }
  // '/' and '6' are the characters just outside '0' to '5'.
  for (char c : {'/', '6', 'a', '\0'}) EXPECT_FALSE(IsDirection(DigitDir(c))) << int{c};
  EXPECT_EQ(kOpenUp, 1);
  EXPECT_EQ(kOpenWest, 2);
  EXPECT_EQ(kOpenSouth, 4);
  EXPECT_EQ(kAllOpen, 7);
  EXPECT_EQ(kTrapRoomFloor, 3);
}

TEST(Codes, ContentCodesAreTrapKindTimesFivePlusItem) {
  EXPECT_EQ((std::array<int32_t, 5>{kItemNone, kItemGoal, kItemHint, kItemPoints, kItemMark}),
            (std::array<int32_t, 5>{0, 1, 2, 3, 4}));
  for (int32_t trap : {kTrapNone, kTrapCeiling, kTrapFloorHole}) {
    for (int32_t item = kItemNone; item <= kItemMark; ++item) {
      // Trap 2 with item 3 gives 13, which splits back into 13 % 5 = 3 and 13 / 5 = 2.
      const int32_t code = ContentCode(trap, item);
      EXPECT_EQ(code, trap * 5 + item);
      EXPECT_EQ(ItemOf(code), item) << code;
      EXPECT_EQ(TrapOf(code), trap) << code;
    }
  }
  EXPECT_EQ(kTrapCeiling, 1);
  EXPECT_EQ(kTrapFloorHole, 2);
}

TEST(Codes, PassageOwnerIsTheCellOrItsNeighbour) {
  // Three different coordinates, so a step along the wrong axis shows up.
  const Cell c{1, 2, 3};
  EXPECT_EQ(PassageOwner(c, kDirUp), c);
  EXPECT_EQ(PassageOwner(c, kDirWest), c);
  EXPECT_EQ(PassageOwner(c, kDirSouth), c);
  EXPECT_EQ(PassageOwner(c, kDirDown), (Cell{2, 2, 3}));
  EXPECT_EQ(PassageOwner(c, kDirEast), (Cell{1, 3, 3}));
  EXPECT_EQ(PassageOwner(c, kDirNorth), (Cell{1, 2, 4}));
}
