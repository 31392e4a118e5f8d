// The status bar strings and pixels, the title menu and the goal overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud/hud.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "platform/video.h"
#include "render/render.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

// Color keeps red in the low byte, green in the next and blue above them, so 0x0000FF is pure red.
// The margin of 64 over both other channels rejects white and grey, whose channels are about
// equal, as well as faintly tinted edge pixels.
bool IsBlue(Color c) {
  const auto r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
             b = static_cast<int>((c >> 16) & 0xFF);
  return b > r + 64 && b > g + 64;
}
bool IsWhite(Color c) { return (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && (c >> 16) > 0xC0; }
bool IsRed(Color c) {
  const auto r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
             b = static_cast<int>((c >> 16) & 0xFF);
  return r > g + 64 && r > b + 64;
}

// Pixels of s in [x0, x1) x [y0, y1) that pass the test.
int Count(const Surface& s, int x0, int x1, int y0, int y1, bool (*test)(Color)) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(s.Get(x, y)) ? 1 : 0;
  return n;
}

class Hud : public testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs on a game that
  // did not open.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(OpenGame(&error)) << error;
  }
};

TEST_F(Hud, ScoreLine) {
  struct Case {
    int16_t score, seconds;
    const char* line;
  };
  // Seconds split by 60: 83 gives 1 and 23. The 59 and 60 pair pins the carry into minutes, and
  // the last row takes both fields to their int16_t limits, where 32767 = 546 * 60 + 7.
  const std::vector<Case> cases = {
      {125, 83, "スコア：125点, 時間：1分23秒"},
      {0, 59, "スコア：0点, 時間：0分59秒"},
      {0, 60, "スコア：0点, 時間：1分0秒"},
      {-100, 0, "スコア：-100点, 時間：0分0秒"},
      {-32768, 32767, "スコア：-32768点, 時間：546分7秒"},
  };
  for (const Case& c : cases) {
    mdlTazu.Score = c.score;
    mdlTazu.ElapsedSeconds = c.seconds;
    UpdateScoreLine();
    EXPECT_EQ(mdlTazu.MessageLines[1], c.line);
  }
}

TEST_F(Hud, PositionLine) {
  struct Case {
    Cell cell;
    float heading;
    int16_t papers;
    const char* line;
  };
  // Floors count from 0 in the cell but from 1 in the text, and floor 3 is the trap, which shows
  // no coordinates. A heading between the four directions, such as 22.5, leaves the direction name
  // out and keeps the rest of the line.
  const std::vector<Case> cases = {
      {{0, 3, 5}, 90, 2, "位置：地下1階, (3, 5), 東向き, 示：2枚"},
      {{3, 4, 4}, 180, 0, "位置：トラップ, 南向き, 示：0枚"},
      {{2, 13, 0}, 0, 10, "位置：地下3階, (13, 0), 北向き, 示：10枚"},
      {{1, 0, 7}, 270, 1, "位置：地下2階, (0, 7), 西向き, 示：1枚"},
      {{1, 0, 7}, 22.5f, 1, "位置：地下2階, (0, 7), 向き, 示：1枚"},
  };
  for (const Case& c : cases) {
    mdlTazu.PlayerCell = c.cell;
    mdlTazu.Heading = c.heading;
    mdlTazu.HintPapers = c.papers;
    UpdatePositionLine();
    EXPECT_EQ(mdlTazu.MessageLines[2], c.line);
  }
}

TEST_F(Hud, DifficultyNames) {
  EXPECT_EQ(DifficultyName(0), "Easy");
  EXPECT_EQ(DifficultyName(1), "Normal");
  EXPECT_EQ(DifficultyName(2), "Hard");
  EXPECT_EQ(DifficultyName(3), "");
  EXPECT_EQ(DifficultyName(-1), "");
  RedrawBar(3);  // no letters: must not divide by zero
  EXPECT_EQ(Count(picBar, 0, 320, 0, 80, IsBlue), 0);
}

// The name's letters stand at x = i * 304 / (n - 1), 16 pixels wide, and
// nothing blue lies between them.
TEST_F(Hud, BarNameLettersAreSpread) {
  struct Case {
    int16_t level;
    std::vector<int> lefts;
  };
  // Integer division cuts the fractions: for four letters 304 / 3 gives 101 and 608 / 3 gives 202;
  // for six, 304 / 5 gives 60.
  const std::vector<Case> cases = {{0, {0, 101, 202, 304}}, {1, {0, 60, 121, 182, 243, 304}}};
  for (const Case& c : cases) {
    RedrawBar(c.level);
    int inside = 0;
    for (int x : c.lefts) {
      // One column more than the letter's 16 is allowed, cut at the bar's right edge for the last
      // letter, where 304 + 17 would be 321. The ranges never overlap, so no pixel enters the sum
      // twice.
      const int n = Count(picBar, x, x + 17 > 320 ? 320 : x + 17, 48, 80, IsBlue);
      EXPECT_GT(n, 10) << c.level << " letter at " << x;
      inside += n;
    }
    // Equal sums prove that no blue lies outside the letters' columns.
    EXPECT_EQ(inside, Count(picBar, 0, 320, 48, 80, IsBlue)) << c.level;
    EXPECT_EQ(Count(picBar, 0, 320, 0, 48, IsBlue), 0);
    EXPECT_EQ(picBar.ForeColor, 0xFFFFFFu);
    EXPECT_EQ(picBar.FontSize, 24);
  }
}

// Empty lines are not drawn and keep their rows; drawn lines are centred.
TEST_F(Hud, BarLinesKeepTheirRows) {
  mdlTazu.MessageLines = {"", "スコア：0点, 時間：0分1秒",
                          "位置：地下1階, (0, 0), 北向き, 示：1枚"};
  RedrawBar(0);
  EXPECT_EQ(Count(picBar, 0, 320, 0, 16, IsWhite), 0);
  EXPECT_GT(Count(picBar, 0, 320, 16, 32, IsWhite), 50);
  EXPECT_GT(Count(picBar, 0, 320, 32, 48, IsWhite), 50);
  int left = 320, right = -1;
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 320; ++x)
      if (IsWhite(picBar.Get(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Columns run from 0 to 319, so a centred line has left + right = 319. The tolerance of 6 on the
  // sum lets the centre be off by 3 pixels.
  EXPECT_NEAR(left + right, 319, 6);
  mdlTazu.MessageLines[2].clear();
  RedrawBar(0);
  EXPECT_EQ(Count(picBar, 0, 320, 33, 48, IsWhite), 0);
  EXPECT_EQ(picBar.FontSize, 24);
}

// Right three times from Easy: Normal, Hard, Easy, only the chosen one blue.
TEST_F(Hud, MenuShowsOnlyTheChosenNameInBlue) {
  Timer();
  // The names start at the left edge, in the middle and at the right edge, with 16 pixels a
  // letter: Normal takes 96, from (320 - 96) / 2 = 112 to 208.
  const int spans[3][2] = {{0, 64}, {112, 208}, {256, 320}};
  // The fourth pass checks the wrap back to Easy. No tick follows a key press, so KeyDown itself
  // has to redraw the bar.
  for (int press = 0; press <= 3; ++press) {
    const int chosen = press % 3;
    EXPECT_EQ(mdlTazu.Difficulty, chosen);
    for (int i = 0; i < 3; ++i) {
      const int blue = Count(picBar, spans[i][0], spans[i][1], 48, 80, IsBlue);
      const int white = Count(picBar, spans[i][0], spans[i][1], 48, 80, IsWhite);
      if (i == chosen) {
        EXPECT_GT(blue, 30) << press << " " << i;
        EXPECT_EQ(white, 0) << press << " " << i;
      } else {
        EXPECT_EQ(blue, 0) << press << " " << i;
        EXPECT_GT(white, 30) << press << " " << i;
      }
    }
    KeyDown(vbKeyRight, 0);
  }
  // The title itself: white on the view, centred, top at 64.
  EXPECT_GT(Count(picMain, 0, 320, 64, 112, IsWhite), 200);
  EXPECT_EQ(Count(picMain, 0, 320, 0, 60, IsWhite), 0);
  EXPECT_EQ(picMain.FontSize, 12);
}

TEST_F(Hud, GoalTextIsRedAndLeavesWhite) {
  SetTextColor(picMain, 0x0000FF);
  PrintBigText("ゴール!!");
  PrintCenteredLines({"元の得点：90点", "タイムボーナス：400点", "総合得点：490点"});
  EXPECT_GT(Count(picMain, 0, 320, 64, 112, IsRed), 300);
  for (int i = 0; i < 3; ++i) {
    // Lines are 32 pixels apart, at 128, 160 and 192, with text in the upper 16 rows and a gap
    // below that must stay free of red.
    const int top = 128 + 32 * i;
    EXPECT_GT(Count(picMain, 0, 320, top, top + 16, IsRed), 50) << i;
    EXPECT_EQ(Count(picMain, 0, 320, top + 17, top + 31, IsRed), 0) << i;
  }
  EXPECT_EQ(picMain.FontSize, 12);
}

// The overlay drawn by the tick is exactly the view with these three lines.
TEST_F(Hud, GoalOverlayShowsTheResultLines) {
  SetFixedSeed(true, 1);
  StartGame();
  SetFixedSeed(false, 0);
  // The player is put one cell short of the maze cell set to 4 below, so the goal is reached
  // within the four ticks.
  mdlTazu.PlayerCell = Cell{2, 9, 8};
  mdlTazu.CameraPos = WorldPoint{16, 304, 256};
  mdlMake.Maze(2, 9, 9) = 4;
  mdlTazu.Contents(2, 9, 8) = 0;
  mdlTazu.Score = 90;
  mdlTazu.ElapsedSeconds = 100;
  LastSecond = ClockSecond();  // keep the clock out of it
  mdlTazu.HeldCommand = 5;
  for (int i = 0; i < 4; ++i) Timer();
  ASSERT_EQ(mdlTazu.GoalShown, kTrue);
  // A copy is needed, since the redraw below goes into the same picMain.
  const std::vector<Color> shown = picMain.Pixels;
  // The view comes first and the text over it, the order the overlay needs to match pixel for
  // pixel.
  RenderView();
  SetTextColor(picMain, 0x0000FF);
  PrintBigText("ゴール!!");
  PrintCenteredLines({"元の得点：90点", "タイムボーナス：400点", "総合得点：490点"});
  EXPECT_TRUE(picMain.Pixels == shown);
  // The bonus is added to the stored score as well, 90 + 400, while the overlay still names the 90
  // from before.
  EXPECT_EQ(mdlTazu.Score, 490);
}

}  // namespace
