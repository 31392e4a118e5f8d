// The shell: tick arithmetic, key tables and the lifecycle, on a hand-made
// open floor so the generator's choices do not matter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/hud.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "platform/video.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

// The second that the shell reads as the current time. It stands still until a test changes it, so
// ticks alone add no elapsed time.
int16_t clockNow = 0;
int16_t TestClock() { return clockNow; }

// A 3x10x10 game with no passages and no contents, at rest on (0, 0, 0).
class Shell : public testing::Test {
 protected:
  // Writes the state directly instead of starting a game, so the maze stays closed until a test
  // opens a passage. Some tests call it again midway to begin afresh.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(OpenGame(&error)) << error;
    clockNow = 0;
    SetClockSource(TestClock);
    mdlMake.FloorCount = 3;
    mdlMake.MazeWidth = 10;
    mdlMake.MazeDepth = 10;
    mdlMake.Maze.Create(3, 10, 10);
    // A path of one step, command 5, which a hint at heading 0 reports as an order to go forward.
    mdlMake.SolutionPath = "5";
    mdlTazu.Contents.Create(3, 10, 10);
    mdlTazu.Playing = kTrue;
    mdlTazu.HintPapers = 1;
    PlaceCamera();
  }
  static void RestAt(int16_t floor, int16_t col, int16_t row, float heading);
  // Sets the command without going through KeyDown, then releases it after the given ticks. Steps
  // and turns need 4 ticks and climbs 8; fewer leave the action under way.
  static void Hold(int16_t command, int ticks) {
    mdlTazu.HeldCommand = command;
    for (int i = 0; i < ticks; ++i) Timer();
    mdlTazu.HeldCommand = 0;
  }
};

// Puts the player at rest in a cell. The heading must be 0, 90, 180 or 270, since it indexes the
// sine and cosine tables. The camera stands half a cell behind the centre: column 3, row 3 at
// heading 90 gives y = 96 and z = 112.
void Shell::RestAt(int16_t floor, int16_t col, int16_t row, float heading) {
  const double s[4] = {0, 1, 0, -1}, c[4] = {1, 0, -1, 0};
  const int k = static_cast<int>(heading / 90);
  mdlTazu.PlayerCell = Cell{floor, col, row};
  mdlTazu.Heading = heading;
  mdlTazu.CameraPos = WorldPoint{16, 32.0 * col + 16 - 16 * s[k], 32.0 * row + 16 - 16 * c[k]};
}

// The eye moves 4 units a frame from 16 and wraps by one floor height of 32. Going up, the fifth
// frame would be -4 and becomes 28; going down, 36 becomes 4.
TEST_F(Shell, ClimbEyeHeightsOverEightFrames) {
  struct Case {
    int16_t command, from, to;
    std::vector<double> heights;
  };
  const std::vector<Case> cases = {
      {1, 1, 0, {12, 8, 4, 0, 28, 24, 20, 16}},
      {2, 0, 1, {20, 24, 28, 32, 4, 8, 12, 16}},
  };
  mdlMake.Maze(1, 0, 0) = 1;  // a stairwell between floors 0 and 1
  for (const Case& c : cases) {
    RestAt(c.from, 0, 0, 0);
    mdlTazu.HeldCommand = c.command;
    for (size_t frame = 0; frame < c.heights.size(); ++frame) {
      Timer();
      EXPECT_EQ(mdlTazu.CameraPos.height, c.heights[frame]) << c.command << " frame " << frame;
      // The floor changes at the fifth frame, never the column or row.
      EXPECT_EQ(mdlTazu.PlayerCell.floor, frame < 4 ? c.from : c.to);
      EXPECT_EQ(mdlTazu.PlayerCell.col, 0);
    }
    mdlTazu.HeldCommand = 0;
    EXPECT_EQ(mdlTazu.Action, 0);
  }
}

// Four ticks of 22.5 degrees make a quarter turn, and command 3 wraps from 0 to 270. Multiples of
// 22.5 are exact in a float, so plain equality is enough here.
TEST_F(Shell, TurnsEndExactlyOnRestHeadings) {
  RestAt(0, 3, 3, 0);
  Hold(3, 4);
  EXPECT_EQ(mdlTazu.Heading, 270.0f);
  EXPECT_EQ(mdlTazu.CameraPos.y, 32.0 * 3 + 32);
  EXPECT_EQ(mdlTazu.CameraPos.z, 32.0 * 3 + 16);
  Hold(4, 4);
  EXPECT_EQ(mdlTazu.Heading, 0.0f);
  // Mid-turn headings stay exact multiples of 22.5.
  mdlTazu.HeldCommand = 4;
  Timer();
  EXPECT_EQ(mdlTazu.Heading, 22.5f);
  Timer();
  EXPECT_EQ(mdlTazu.Heading, 45.0f);
  EXPECT_EQ(mdlTazu.PlayerCell, (Cell{0, 3, 3}));
}

// The cell changes at once while the camera needs all four frames to arrive, so code reading
// PlayerCell in mid-step already sees the destination.
TEST_F(Shell, StepAtHeadingNinetyMovesOneColumnOnItsFirstFrame) {
  RestAt(0, 3, 3, 90);
  // A passage is stored in the cell with the higher column, here 4, not in the one the player
  // leaves.
  mdlMake.Maze(0, 4, 3) = 2;  // open between columns 3 and 4
  mdlTazu.HeldCommand = 5;
  Timer();
  EXPECT_EQ(mdlTazu.PlayerCell, (Cell{0, 4, 3}));
  for (int i = 0; i < 3; ++i) Timer();
  mdlTazu.HeldCommand = 0;
  EXPECT_NEAR(mdlTazu.CameraPos.y, 32.0 * 4, 1e-9);
  EXPECT_NEAR(mdlTazu.CameraPos.z, 32.0 * 3 + 16, 1e-9);
  // The floor is shown counted from 1, the column and row from 0.
  EXPECT_EQ(mdlTazu.MessageLines[2], "位置：地下1階, (4, 3), 東向き, 示：1枚");
  Hold(6, 4);  // and back
  EXPECT_EQ(mdlTazu.PlayerCell, (Cell{0, 3, 3}));
  // A step out and back leaves the solution path as it was.
  EXPECT_EQ(mdlMake.SolutionPath, "5");
}

TEST_F(Shell, HeldUpAgainstAWallNeverRedraws) {
  // Filler colours, so that any drawing during the ticks would show up in the comparison with the
  // copies.
  picMain.Pixels.assign(picMain.Pixels.size(), 0x123456);
  picBar.Pixels.assign(picBar.Pixels.size(), 0x654321);
  const std::vector<Color> view = picMain.Pixels, bar = picBar.Pixels;
  mdlTazu.HeldCommand = 5;
  for (int i = 0; i < 50; ++i) {
    // A second counted on a refused tick still ends the tick unredrawn.
    clockNow = static_cast<int16_t>(i % 60);
    Timer();
    EXPECT_EQ(mdlTazu.Action, 0);
    EXPECT_EQ(mdlTazu.ActionFrames, 0);
  }
  EXPECT_EQ(mdlTazu.PlayerCell, Cell{});
  EXPECT_TRUE(picMain.Pixels == view);
  EXPECT_TRUE(picBar.Pixels == bar);
  // The first of the 50 ticks reads 0, the same as at the start, so 49 changes are counted.
  EXPECT_EQ(mdlTazu.ElapsedSeconds, 49);
  EXPECT_EQ(mdlTazu.MessageLines[1], "スコア：0点, 時間：0分49秒");
}

// Seconds are counted by a change of the reading, not by its size: going from 0 to 40 adds one,
// and the second tick at 40 adds none. The count holds at 32767, the top of int16_t, and stands
// still once the goal is reached and shown.
TEST_F(Shell, ClockCountsOneSecondPerTickAndStopsAtTheLimit) {
  clockNow = 40;
  Timer();
  Timer();
  EXPECT_EQ(mdlTazu.ElapsedSeconds, 1);
  EXPECT_EQ(LastSecond, 40);
  mdlTazu.ElapsedSeconds = 32767;
  clockNow = 41;
  Timer();
  EXPECT_EQ(mdlTazu.ElapsedSeconds, 32767);
  mdlTazu.GoalReached = kTrue;
  mdlTazu.GoalShown = kTrue;
  mdlTazu.ElapsedSeconds = 5;
  clockNow = 42;
  Timer();
  EXPECT_EQ(mdlTazu.ElapsedSeconds, 5);
}

TEST_F(Shell, FallIntoTheTrapRoomAndBack) {
  mdlTazu.Contents(0, 0, 0) = 10;  // a false floor hole
  mdlTazu.Score = -32700;
  Hold(2, 8);
  // Floor 3 lies past the maze's floors 0 to 2 and stands for the trap room.
  EXPECT_EQ(mdlTazu.PlayerCell.floor, 3);
  // -32700 - 100 would be -32800, below the int16_t range.
  EXPECT_EQ(mdlTazu.Score, -32768);  // saturates
  EXPECT_EQ(mdlTazu.TrapHoleLevel, 0);
  EXPECT_EQ(mdlTazu.MessageLines[0], "トラップに引っかかった!! -100点!!");
  Hold(2, 1);  // the wrong way
  Hold(5, 1);
  Hold(6, 1);
  EXPECT_EQ(mdlTazu.PlayerCell.floor, 3);
  EXPECT_EQ(mdlTazu.Action, 0);
  Hold(1, 8);
  EXPECT_EQ(mdlTazu.PlayerCell, Cell{});
  EXPECT_EQ(mdlTazu.TrapTransit, kFalse);
  EXPECT_EQ(mdlTazu.Contents(0, 0, 0), 10);  // the trap stays
}

// Shift is a bit mask: 1 Shift, 2 Ctrl, 4 Alt.
struct KeyCase {
  int16_t key, shift, held;
};

// Up and Down become climbs only when the mask is exactly 1; Left and Right turn whatever the
// mask. The preset 7 shows that key 65 leaves the command alone.
TEST_F(Shell, PlayKeysSetHeldCommandWithShiftOnlyAlone) {
  const std::vector<KeyCase> cases = {
      {vbKeyUp, 1, 1},   {vbKeyUp, 0, 5},    {vbKeyUp, 3, 5},    {vbKeyUp, 5, 5},
      {vbKeyDown, 1, 2}, {vbKeyDown, 0, 6},  {vbKeyDown, 2, 6},  {vbKeyLeft, 1, 3},
      {vbKeyLeft, 0, 3}, {vbKeyRight, 1, 4}, {vbKeyRight, 6, 4}, {65, 0, 7},
  };
  for (const KeyCase& c : cases) {
    mdlTazu.HeldCommand = 7;
    KeyDown(c.key, c.shift);
    EXPECT_EQ(mdlTazu.HeldCommand, c.held) << c.key << " shift " << c.shift;
  }
  KeyUp(vbKeyEscape, 0);  // any release clears it
  EXPECT_EQ(mdlTazu.HeldCommand, 0);
}

TEST_F(Shell, SpaceSpendsAPaperPerRepeatAndIsIgnoredMidTurn) {
  mdlTazu.HintPapers = 2;
  KeyDown(vbKeySpace, 3);  // Ctrl+Shift+Space is a hint
  EXPECT_EQ(mdlTazu.MessageLines[0], "ヒント：前進せよ");
  KeyDown(vbKeySpace, 0);
  KeyDown(vbKeySpace, 0);
  EXPECT_EQ(mdlTazu.HintPapers, 0);
  EXPECT_EQ(mdlTazu.MessageLines[0], "ヒント紙がない！");
  mdlTazu.HintPapers = 1;
  mdlTazu.HeldCommand = 4;
  Timer();
  // One tick into the turn, neither the hint nor the mark may act, so the paper and the empty cell
  // both stay.
  KeyDown(vbKeySpace, 0);
  KeyDown(vbKeySpace, 1);
  EXPECT_EQ(mdlTazu.HintPapers, 1);
  EXPECT_EQ(mdlTazu.Contents(0, 0, 0), 0);
}

// Code 4 is the player's mark: it toggles with 0 and replaces trap 5, while the other items tried
// here are left untouched.
TEST_F(Shell, MarksToggleAndDisarm) {
  KeyDown(vbKeySpace, 1);
  EXPECT_EQ(mdlTazu.Contents(0, 0, 0), 4);
  KeyDown(vbKeySpace, 1);
  EXPECT_EQ(mdlTazu.Contents(0, 0, 0), 0);
  EXPECT_EQ(mdlTazu.MessageLines[0], "");
  mdlTazu.Contents(0, 0, 0) = 5;
  KeyDown(vbKeySpace, 1);
  EXPECT_EQ(mdlTazu.Contents(0, 0, 0), 4);
  EXPECT_EQ(mdlTazu.MessageLines[0], "トラップ摘出!!");
  for (int32_t item : {1, 2, 3, 7, 13}) {
    mdlTazu.Contents(0, 0, 0) = item;
    KeyDown(vbKeySpace, 1);
    EXPECT_EQ(mdlTazu.Contents(0, 0, 0), item);
  }
}

// Difficulty wraps both ways over 0 to 2. After the goal, arrow keys leave the held command as it
// was, and Space ends the game.
TEST_F(Shell, TitleAndGoalKeyTables) {
  ResetGame();
  KeyDown(vbKeyLeft, 0);
  EXPECT_EQ(mdlTazu.Difficulty, 2);
  KeyDown(vbKeyRight, 1);
  EXPECT_EQ(mdlTazu.Difficulty, 0);
  KeyDown(vbKeyEscape, 0);
  KeyDown(vbKeyUp, 0);
  EXPECT_EQ(mdlTazu.HeldCommand, 0);
  EXPECT_EQ(mdlTazu.Playing, kFalse);
  SetUp();
  mdlTazu.GoalReached = kTrue;
  mdlTazu.HeldCommand = 5;
  KeyDown(vbKeyLeft, 0);
  KeyDown(vbKeyDown, 1);
  EXPECT_EQ(mdlTazu.HeldCommand, 5);
  KeyDown(vbKeySpace, 0);
  EXPECT_EQ(mdlTazu.Playing, kFalse);
}

TEST_F(Shell, ResetKeepsOnlyTheLastingFields) {
  mdlTazu.Difficulty = 2;
  mdlTazu.TrapReturnFloor = 1;
  // Matches the clock reading, so the two ticks of the turn below count no second.
  LastSecond = 33;
  clockNow = 33;
  mdlTazu.Score = 50;
  mdlTazu.ElapsedSeconds = 9;
  mdlTazu.MessageLines = {"a", "b", "c"};
  // Stops halfway through a turn, so the reset has a running action and a heading of 45 to clear.
  Hold(4, 2);
  KeyDown(vbKeyEscape, 0);
  const TazuModule& t = mdlTazu;
  EXPECT_EQ(t.Difficulty, 2);
  EXPECT_EQ(t.TrapReturnFloor, 1);
  EXPECT_EQ(LastSecond, 33);
  EXPECT_TRUE(mdlMake.Maze.Allocated());
  EXPECT_FALSE(t.Contents.Allocated());
  EXPECT_FALSE(t.GridPoints.Allocated());
  EXPECT_EQ(t.MessageLines, (std::array<std::string, 3>{}));
  EXPECT_EQ(t.Heading, 0.0f);
  EXPECT_EQ(t.Score, 0);
  EXPECT_EQ(t.ElapsedSeconds, 0);
  EXPECT_EQ(t.HintPapers, 0);
  EXPECT_EQ(t.Action + t.ActionFrames + t.HeldCommand, 0);
  EXPECT_EQ(t.Playing + t.TitleShown + t.GoalShown + t.GoalReached + t.TrapTransit, 0);
  EXPECT_EQ(t.CameraPos.y + t.Pivot.y + t.ActionStartPos.y, 0.0);
  EXPECT_EQ(Caption(), "タズウ");
  // ASSERT stops at the first wrong pixel instead of reporting each one.
  for (Color c : picMain.Pixels) ASSERT_EQ(c, 0x000000u);
}

// The goal: bonus, its floor at 0, the saturating total, and one overlay.
TEST_F(Shell, GoalBonus) {
  struct Case {
    int16_t width, seconds, score, total;
  };
  const std::vector<Case> cases = {
      {10, 100, 90, 490},    {10, 600, -40, -40}, {10, 32767, 5, 5},
      {14, 0, 32000, 32767}, {12, 720, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Only the recorded width changes; the arrays stay 10 by 10, enough for the two cells used.
    mdlMake.MazeWidth = c.width;
    mdlMake.Maze(0, 0, 1) = 4;
    mdlTazu.Contents(0, 0, 1) = 1;
    mdlTazu.ElapsedSeconds = c.seconds;
    mdlTazu.Score = c.score;
    Hold(5, 4);
    EXPECT_EQ(mdlTazu.Score, c.total) << c.width << " " << c.seconds;
    EXPECT_EQ(mdlTazu.GoalShown, kTrue);
    EXPECT_EQ(picMain.ForeColor, 0xFFFFFFu);
    Hold(6, 4);
    Hold(5, 4);  // the chest stays; no second bonus
    EXPECT_EQ(mdlTazu.Score, c.total);
    EXPECT_EQ(mdlTazu.MessageLines[0], "ゴール!!");
  }
}

TEST_F(Shell, StartGameFromTheTitle) {
  ResetGame();
  mdlTazu.Difficulty = 1;
  // Fixes the generated maze for this start, then is switched off again so that later tests do not
  // inherit it.
  SetFixedSeed(true, 5);
  KeyDown(vbKeySpace, 0);
  SetFixedSeed(false, 0);
  EXPECT_EQ(Caption(), "タズウ-Normal(12×12)");
  EXPECT_EQ(mdlTazu.PlayerCell, Cell{});
  EXPECT_EQ(mdlTazu.HintPapers, 1);
  EXPECT_EQ(mdlTazu.Playing, kTrue);
  EXPECT_EQ(mdlTazu.CameraPos.height, 16);
  EXPECT_EQ(mdlTazu.CameraPos.y, 16);
  EXPECT_EQ(mdlTazu.CameraPos.z, 0);
  EXPECT_TRUE(mdlTazu.Contents.Allocated());
  // The first tick only draws if the clock moved; the title never comes.
  Timer();
  EXPECT_EQ(mdlTazu.TitleShown, kFalse);
}

}  // namespace
