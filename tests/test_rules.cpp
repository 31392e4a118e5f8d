/*
 * Exercises the game's rules through the shared globals mdlTazu and mdlMake. Tests that need state
 * reset it, build a generated maze or a hand-made grid, set a few fields, then call a rule
 * directly or run whole actions through Act. Contents codes are read as 5 * trap + item, and
 * directions as 0 to 5 for up, down, west, east, south, north. Because moves also edit the stored
 * route, RouteLeadsToGoal walks that route through the passages to check that it still ends on the
 * goal.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/rules.h"
#include "maze/maze.h"
#include "platform/random.h"
#include "state/numbers.h"
#include "state/state.h"

namespace {

int16_t I16(int v) { return static_cast<int16_t>(v); }

// The widths are 10, 12 and 14 for difficulties 0, 1 and 2. The seed has to be set before
// MakeMaze, because the maze and then the contents draw from the same generator, and the trap
// rules depend on the finished passages.
void NewGame(int16_t difficulty, uint32_t seed) {
  ResetAllState();
  SetFixedSeed(true, seed);
  mdlTazu.Difficulty = difficulty;
  const int16_t w = I16(10 + 2 * difficulty);
  MakeMaze(3, w, w, 0, 0, 0);
  PlaceContents();
  mdlTazu.HintPapers = 1;
}

// A hand-built grid with every bit set in every byte, boundary bits included,
// so only CanMove's own edge tests can refuse.
void AllOpenGrid(int16_t floors, int16_t width, int16_t depth) {
  ResetAllState();
  mdlMake.FloorCount = floors;
  mdlMake.MazeWidth = width;
  mdlMake.MazeDepth = depth;
  mdlMake.Maze.Create(floors, width, depth);
  // 7 is 1 + 2 + 4, the up, west and south bits that a cell owns. Down, east and north are kept in
  // the neighbour's byte.
  for (uint8_t& b : mdlMake.Maze.data) b = 7;
  mdlTazu.Contents.Create(floors, width, depth);
}

int32_t& CodeAt(const Cell& c) { return mdlTazu.Contents(c.floor, c.col, c.row); }

// A second reading of the passage bits, independent of CanMove so the two can be compared. Odd
// directions are stored in the neighbour's byte: east, 3, from column 1 tests bit 3 / 2 = 1, value
// 2, in column 2. Both cells must be in the maze, so a boundary bit never counts as open here.
bool Open(const Cell& c, int16_t d) {
  const Cell n = StepCell(c, d);
  if (!InMaze(c) || !InMaze(n)) return false;
  const Cell owner = (d % 2 == 1) ? n : c;
  return (mdlMake.Maze(owner.floor, owner.col, owner.row) & (1 << (d / 2))) != 0;
}

// Runs a whole action through the game's own moves, frame by frame, then its
// arrival as the tick does. Returns false for a refused action.
bool Act(int16_t action) {
  mdlTazu.Action = action;
  mdlTazu.ActionFrames = ActionLength(action);
  while (mdlTazu.ActionFrames > 0) {
    // A refusal leaves before RecordMove and ArrivalEvent, so the attempt is neither recorded nor
    // treated as an arrival. Action and ActionFrames keep their values until the next Act
    // overwrites them.
    if (AdvanceAction() == kFalse) return false;
    --mdlTazu.ActionFrames;
  }
  mdlTazu.Action = kActNone;
  RecordMove(action);
  ArrivalEvent();
  return true;
}

// SolutionPath leads from PlayerCell to the goal through open passages and
// visits no cell twice; in the trap room it first climbs out.
::testing::AssertionResult RouteLeadsToGoal() {
  const std::string& path = mdlMake.SolutionPath;
  Cell c = mdlTazu.PlayerCell;
  size_t i = 0;
  if (c.floor == kTrapRoomFloor) {
    // TrapHoleLevel holds the direction of the room's one exit, 0 for up and 1 for down. Leaving
    // changes the floor to TrapReturnFloor but not the column or row, and the check goes on from
    // the second digit.
    const char exit = DirDigit(mdlTazu.TrapHoleLevel);
    if (path.empty() || path[0] != exit) return ::testing::AssertionFailure() << "no exit first";
    c.floor = mdlTazu.TrapReturnFloor;
    i = 1;
  }
  std::set<std::array<int16_t, 3>> seen{{c.floor, c.col, c.row}};
  for (; i < path.size(); ++i) {
    const auto d = static_cast<int16_t>(path[i] - '0');
    if (d < 0 || d > 5 || !Open(c, d))
      return ::testing::AssertionFailure() << "closed step " << i << " of " << path;
    c = StepCell(c, d);
    if (!seen.insert({c.floor, c.col, c.row}).second)
      return ::testing::AssertionFailure() << "revisit at " << i << " of " << path;
  }
  // The goal is the far corner of floor 2. An empty route passes only when the player already
  // stands there.
  const Cell goal{2, I16(mdlMake.MazeWidth - 1), I16(mdlMake.MazeDepth - 1)};
  if (!(c == goal)) return ::testing::AssertionFailure() << "ends off the goal: " << path;
  return ::testing::AssertionSuccess();
}

// One action towards the route's first step: a climb, a step, or a turn.
bool FollowRoute() {
  if (mdlMake.SolutionPath.empty()) return Act(kActTurnLeft);
  const char digit = mdlMake.SolutionPath[0];
  if (DigitDir(digit) == kDirUp) return Act(kActClimbUp);
  if (DigitDir(digit) == kDirDown) return Act(kActClimbDown);
  static const float kAbsolute[4] = {270, 90, 180, 0};
  const float want = kAbsolute[digit - '2'];
  const float turn = want - mdlTazu.Heading;
  if (turn == 0) return Act(kActStepForward);
  if (turn == 180 || turn == -180) return Act(kActStepBack);
  // The difference can wrap past north: facing 270 and wanting 0 gives -270, a right turn, while
  // facing 0 and wanting 270 gives 270, a left turn.
  return Act(turn == 90 || turn == -270 ? kActTurnRight : kActTurnLeft);
}

}  // namespace

TEST(PlaceContents, CountsAndTrapRulesOnEveryDifficulty) {
  for (int16_t difficulty = 0; difficulty < 3; ++difficulty) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      NewGame(difficulty, seed * 104729u + static_cast<uint32_t>(difficulty));
      const int16_t w = mdlMake.MazeWidth;
      std::array<int, 5> items{};
      int traps = 0;
      for (int16_t f = 0; f < 3; ++f)
        for (int16_t c = 0; c < w; ++c)
          for (int16_t r = 0; r < w; ++r) {
            const int32_t v = mdlTazu.Contents(f, c, r);
            const int32_t kind = v / 5;
            // The excluded values are item 4 (4 and 9, with 14 cut off by the upper limit) and 11,
            // a floor hole under the goal, which can't occur because the goal is on the lowest
            // floor.
            ASSERT_TRUE(v >= 0 && v <= 13 && v != 4 && v != 9 && v != 11) << v;
            ++items[v % 5];
            traps += kind != 0;
            // A false ceiling needs a floor above and no real stairwell in the same place, so the
            // cell's own up bit must be clear.
            if (kind == 1) {
              EXPECT_NE(f, 0);
              EXPECT_EQ(mdlMake.Maze(f, c, r) & 1, 0);
            }
            // A false floor hole is the mirror case and reads the up bit of the cell below. The
            // floor check is an ASSERT because f + 1 would index past the grid on floor 2.
            if (kind == 2) {
              ASSERT_NE(f, 2);
              EXPECT_EQ(mdlMake.Maze(f + 1, c, r) & 1, 0);
            }
          }
      EXPECT_EQ(items[1], 1);
      EXPECT_EQ(mdlTazu.Contents(2, w - 1, w - 1) % 5, 1);
      EXPECT_EQ(items[2], w);
      EXPECT_EQ(items[3], w);
      EXPECT_EQ(traps, difficulty + 3);
      // The start holds no item and no false ceiling, but a floor hole, code 10, is allowed.
      const int32_t start = mdlTazu.Contents(0, 0, 0);
      EXPECT_TRUE(start == 0 || start == 10) << start;
      if (HasFailure()) FAIL() << "difficulty " << difficulty << " seed " << seed;
    }
  }
}

TEST(CanMove, EveryEdgeOfAnAllOpenGrid) {
  AllOpenGrid(3, 4, 5);
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < 4; ++c)
      for (int16_t r = 0; r < 5; ++r) {
        mdlTazu.PlayerCell = Cell{f, c, r};
        // The low sides are open by the (here deliberately set) boundary bit;
        // the high sides are refused at the edge before any byte is read.
        EXPECT_EQ(CanMove(kDirUp), kTrue);
        EXPECT_EQ(CanMove(kDirDown), f < 2 ? kTrue : kFalse);
        EXPECT_EQ(CanMove(kDirWest), kTrue);
        EXPECT_EQ(CanMove(kDirEast), c < 3 ? kTrue : kFalse);
        EXPECT_EQ(CanMove(kDirSouth), kTrue);
        EXPECT_EQ(CanMove(kDirNorth), r < 4 ? kTrue : kFalse);
        for (int16_t d : {I16(-1), I16(6), I16(7), I16(32767)}) EXPECT_EQ(CanMove(d), kFalse);
      }
  // The trap room and other cells off the grid are refused, never read.
  for (const Cell& p : {Cell{3, 1, 1}, Cell{-1, 0, 0}, Cell{0, 4, 0}, Cell{0, 0, -1}}) {
    mdlTazu.PlayerCell = p;
    for (int16_t d = 0; d < 6; ++d) EXPECT_EQ(CanMove(d), kFalse);
  }
}

TEST(CanMove, ReadsTheOwningByteOfEachPassage) {
  AllOpenGrid(3, 3, 3);
  for (uint8_t& b : mdlMake.Maze.data) b = 0;
  mdlTazu.PlayerCell = Cell{1, 1, 1};
  const Cell owners[6] = {{1, 1, 1}, {2, 1, 1}, {1, 1, 1}, {1, 2, 1}, {1, 1, 1}, {1, 1, 2}};
  for (int16_t d = 0; d < 6; ++d) {
    for (uint8_t& b : mdlMake.Maze.data) b = 0;
    mdlMake.Maze(owners[d].floor, owners[d].col, owners[d].row) =
        static_cast<uint8_t>(1 << (d / 2));
    for (int16_t e = 0; e < 6; ++e) {
      // Opposite directions use the same bit number but in different bytes. With d = 3 the bit is
      // value 2 in {1, 2, 1}, so east is open while west, which reads that bit in {1, 1, 1}, stays
      // closed.
      const bool shares = e == d || (e / 2 == d / 2 && owners[e] == owners[d]);
      EXPECT_EQ(CanMove(e), shares ? kTrue : kFalse) << "bit for " << d << ", asked " << e;
    }
  }
  // In a generated maze CanMove agrees with the passages everywhere.
  NewGame(1, 11);
  // Open refuses moves off the grid while CanMove goes by the low boundary bits, so agreement also
  // shows that a generated maze leaves those bits clear.
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < 12; ++c)
      for (int16_t r = 0; r < 12; ++r) {
        mdlTazu.PlayerCell = Cell{f, c, r};
        for (int16_t d = 0; d < 6; ++d)
          ASSERT_EQ(CanMove(d) != 0, Open(mdlTazu.PlayerCell, d)) << f << c << r << d;
      }
}

TEST(ArrivalEvent, EachContentCode) {
  // An arrival takes out a hint or point item and keeps the trap, so 7 becomes 5 and 13 becomes
  // 10. Goal codes 1 and 6 and item 4 are left in place. Where nothing is found, the old message
  // is replaced by an empty one.
  struct Case {
    int32_t code;
    int32_t after;
    int16_t papers;
    bool goal;
    const char* message;  // nullptr: a tile's points
  } cases[] = {
      {0, 0, 1, false, ""},
      {1, 1, 1, true, "ゴール!!"},
      {2, 0, 2, false, "ヒント紙を手に入れた!!"},
      {3, 0, 1, false, nullptr},
      {4, 4, 1, false, ""},
      {5, 5, 1, false, ""},
      {6, 6, 1, true, "ゴール!!"},
      {7, 5, 2, false, "ヒント紙を手に入れた!!"},
      {8, 5, 1, false, nullptr},
      {10, 10, 1, false, ""},
      {12, 10, 2, false, "ヒント紙を手に入れた!!"},
      {13, 10, 1, false, nullptr},
  };
  for (const Case& k : cases) {
    AllOpenGrid(3, 10, 10);
    SetFixedSeed(true, 1);
    mdlTazu.HintPapers = 1;
    mdlTazu.Score = 50;
    mdlTazu.PlayerCell = Cell{1, 2, 3};
    mdlTazu.MessageLines[0] = "old";
    CodeAt(mdlTazu.PlayerCell) = k.code;
    ArrivalEvent();
    EXPECT_EQ(CodeAt(mdlTazu.PlayerCell), k.after) << k.code;
    EXPECT_EQ(mdlTazu.HintPapers, k.papers) << k.code;
    EXPECT_EQ(mdlTazu.GoalReached, k.goal ? kTrue : kFalse) << k.code;
    if (k.message != nullptr) {
      EXPECT_EQ(mdlTazu.MessageLines[0], k.message) << k.code;
      EXPECT_EQ(mdlTazu.Score, 50) << k.code;
    } else {
      const int gained = mdlTazu.Score - 50;
      EXPECT_EQ(mdlTazu.MessageLines[0], std::to_string(gained) + "点獲得!!") << k.code;
      EXPECT_TRUE(gained >= 25 && gained <= 35) << gained;
    }
  }
}

TEST(ArrivalEvent, TrapRoomGoalAgainAndCollectedCells) {
  // The trap room is checked before Contents, which need not even exist.
  ResetAllState();
  mdlTazu.PlayerCell = Cell{3, 4, 4};
  mdlTazu.Score = -60;
  // ArrivalEvent announces the loss of 100 points but doesn't take them. FallIntoTrapRoom does
  // that at the fall, so Score must stay at -60 here.
  ArrivalEvent();
  EXPECT_EQ(mdlTazu.MessageLines[0], "トラップに引っかかった!! -100点!!");
  EXPECT_EQ(mdlTazu.Score, -60);
  // The chest stays: every arrival reaches the goal again.
  AllOpenGrid(3, 10, 10);
  mdlTazu.PlayerCell = Cell{2, 9, 9};
  CodeAt(mdlTazu.PlayerCell) = 1;
  for (int i = 0; i < 3; ++i) {
    mdlTazu.GoalReached = kFalse;
    ArrivalEvent();
    EXPECT_EQ(mdlTazu.GoalReached, kTrue);
    EXPECT_EQ(mdlTazu.MessageLines[0], "ゴール!!");
  }
  // A second arrival on a collected cell clears the message.
  mdlTazu.PlayerCell = Cell{0, 1, 1};
  CodeAt(mdlTazu.PlayerCell) = 2;
  ArrivalEvent();
  ArrivalEvent();
  EXPECT_EQ(mdlTazu.MessageLines[0], "");
  EXPECT_EQ(mdlTazu.HintPapers, 1);
}

TEST(ArrivalEvent, TilePointsCoverExactly25To35AndSaturate) {
  AllOpenGrid(1, 1, 1);
  SetFixedSeed(true, 99);
  std::set<int> seen;
  // The arrival changes both Score and the cell, so both are set again before each draw. The fixed
  // seed makes the 3000 draws repeatable.
  for (int i = 0; i < 3000; ++i) {
    mdlTazu.Score = 0;
    CodeAt(Cell{0, 0, 0}) = 3;
    ArrivalEvent();
    seen.insert(mdlTazu.Score);
  }
  std::set<int> want;
  for (int p = 25; p <= 35; ++p) want.insert(p);
  EXPECT_EQ(seen, want);
  // Score is 16-bit: it stops at the top instead of wrapping negative.
  mdlTazu.Score = 32750;
  CodeAt(Cell{0, 0, 0}) = 3;
  ArrivalEvent();
  EXPECT_EQ(mdlTazu.Score, 32767);
  mdlTazu.HintPapers = 32767;
  CodeAt(Cell{0, 0, 0}) = 2;
  ArrivalEvent();
  EXPECT_EQ(mdlTazu.HintPapers, 32767);
}

// A hint gives the route's first digit relative to the way the player faces. West, digit 2, is
// left when facing north (0) and behind when facing east (90). Digits 0 and 1 are climbs and read
// the same at each heading.
TEST(UseHint, AdviceForEveryDigitAndHeading) {
  const char* forward = "前進せよ";
  const char* right = "右に進め";
  const char* back = "後ろに戻れ";
  const char* left = "左に進め";
  // Rows: digits 2..5; columns: Heading 0, 90, 180, 270.
  const char* table[4][4] = {
      {left, back, right, forward},  // "2" west
      {right, forward, left, back},  // "3" east
      {back, right, forward, left},  // "4" south
      {forward, left, back, right},  // "5" north
  };
  const float headings[4] = {0, 90, 180, 270};
  for (int h = 0; h < 4; ++h) {
    for (char digit = '0'; digit <= '5'; ++digit) {
      ResetAllState();
      mdlTazu.Heading = headings[h];
      mdlTazu.HintPapers = 2;
      mdlMake.SolutionPath = std::string(1, digit) + "35";
      UseHint();
      std::string advice = digit == '0'   ? "上の階に昇れ"
                           : digit == '1' ? "下の階に降りよ"
                                          : table[digit - '2'][h];
      EXPECT_EQ(mdlTazu.MessageLines[0], "ヒント：" + advice) << digit << " at " << headings[h];
      EXPECT_EQ(mdlTazu.HintPapers, 1);
      EXPECT_EQ(mdlMake.SolutionPath, std::string(1, digit) + "35");
    }
  }
}

TEST(UseHint, NoPaperAndEmptyRoute) {
  ResetAllState();
  mdlMake.SolutionPath = "5";
  UseHint();
  EXPECT_EQ(mdlTazu.MessageLines[0], "ヒント紙がない！");
  EXPECT_EQ(mdlTazu.HintPapers, 0);
  mdlTazu.HintPapers = -3;
  UseHint();
  EXPECT_EQ(mdlTazu.HintPapers, -3);
  // On the goal the route is empty: nothing is read, spent or shown.
  ResetAllState();
  mdlTazu.HintPapers = 2;
  mdlTazu.MessageLines[0] = "ゴール!!";
  UseHint();
  EXPECT_EQ(mdlTazu.HintPapers, 2);
  EXPECT_EQ(mdlTazu.MessageLines[0], "ゴール!!");
}

TEST(RecordMove, OnAndOffTheRoute) {
  // A move along the route removes its first digit, and a move off it puts the way back in front.
  // Facing 270, a step forward goes west: 25 loses its 2 and becomes 5, while 5 gains the opposite
  // digit 3 and becomes 35. Turns, actions 0 and 7, and steps at headings between the quarters
  // leave the route as it is.
  struct Case {
    float heading;
    int16_t action;
    const char* before;
    const char* after;
  } cases[] = {
      {0, 5, "53", "3"},  {0, 6, "43", "3"},      {90, 5, "32", "2"},  {90, 6, "25", "5"},
      {180, 5, "4", ""},  {180, 6, "5", ""},      {270, 5, "25", "5"}, {270, 6, "35", "5"},
      {0, 1, "01", "1"},  {0, 2, "12", "2"},      {270, 5, "5", "35"}, {0, 6, "5", "55"},
      {0, 1, "5", "15"},  {90, 2, "5", "05"},     {0, 5, "", "4"},     {0, 3, "53", "53"},
      {0, 4, "53", "53"}, {22.5f, 5, "53", "53"}, {45, 6, "53", "53"}, {0, 0, "53", "53"},
      {0, 7, "53", "53"},
  };
  for (const Case& k : cases) {
    ResetAllState();
    mdlTazu.Heading = k.heading;
    mdlMake.SolutionPath = k.before;
    RecordMove(k.action);
    EXPECT_EQ(mdlMake.SolutionPath, k.after)
        << "heading " << k.heading << " action " << k.action << " from " << k.before;
  }
}

TEST(RecordMove, TrapFallAndReturnLeaveTheRoute) {
  AllOpenGrid(3, 10, 10);
  // With the passages closed, a climb between floors can succeed through a trap and nothing else.
  for (uint8_t& b : mdlMake.Maze.data) b = 0;
  mdlMake.SolutionPath = "53";
  mdlTazu.PlayerCell = Cell{1, 4, 4};
  CodeAt(mdlTazu.PlayerCell) = ContentCode(kTrapCeiling, kItemNone);
  ASSERT_TRUE(Act(kActClimbUp));
  // A fall is recorded like an ordinary climb: the player went up, so 1, down, goes in front as
  // the way back.
  EXPECT_EQ(mdlMake.SolutionPath, "153");
  EXPECT_EQ(mdlTazu.PlayerCell.floor, kTrapRoomFloor);
  mdlTazu.HintPapers = 1;
  UseHint();
  EXPECT_EQ(mdlTazu.MessageLines[0], "ヒント：下の階に降りよ");
  EXPECT_FALSE(Act(kActClimbUp));
  EXPECT_FALSE(Act(kActStepForward));
  ASSERT_TRUE(Act(kActTurnRight));  // turns work in the trap room
  ASSERT_TRUE(Act(kActClimbDown));
  EXPECT_EQ(mdlMake.SolutionPath, "53");
  EXPECT_EQ(mdlTazu.PlayerCell, (Cell{1, 4, 4}));
  // A false floor hole: "0" in, "0" out.
  CodeAt(mdlTazu.PlayerCell) = ContentCode(kTrapFloorHole, kItemNone);
  ASSERT_TRUE(Act(kActClimbDown));
  EXPECT_EQ(mdlMake.SolutionPath, "053");
  ASSERT_TRUE(Act(kActClimbUp));
  EXPECT_EQ(mdlMake.SolutionPath, "53");
}

TEST(RecordMove, RouteStaysTrueOnLongRandomWalks) {
  int falls = 0, climbs = 0, goals = 0;
  for (int16_t difficulty = 0; difficulty < 3; ++difficulty) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      NewGame(difficulty, seed + 1000u * static_cast<uint32_t>(difficulty));
      // The moves come from a separate generator, so choosing them doesn't disturb the game's own
      // draws. mt19937 gives the same sequence for the same seed, so a failing move can be
      // repeated.
      std::mt19937 pick(seed * 31u + static_cast<uint32_t>(difficulty));
      // Extra traps, placed by the same rules, so falls happen often.
      const int16_t w = mdlMake.MazeWidth;
      for (int16_t f = 0; f < 3; ++f)
        for (int16_t c = 0; c < w; ++c)
          for (int16_t r = 0; r < w; ++r) {
            int32_t& v = mdlTazu.Contents(f, c, r);
            // Codes from 5 up already hold a trap, and a cell has room for one. Adding 5 or 10
            // keeps the item: a hint, 2, becomes 7 or 12.
            if (v >= 5 || pick() % 4 != 0) continue;
            if (f > 0 && (mdlMake.Maze(f, c, r) & kOpenUp) == 0)
              v += ContentCode(kTrapCeiling, kItemNone);
            else if (f < 2 && (mdlMake.Maze(f + 1, c, r) & kOpenUp) == 0)
              v += ContentCode(kTrapFloorHole, kItemNone);
          }
      ASSERT_TRUE(RouteLeadsToGoal());
      for (int move = 0; move < 3000; ++move) {
        // Steps forward most often, so the walk travels far.
        static const int16_t kActions[10] = {
            kActClimbUp,     kActClimbDown,   kActTurnLeft,    kActTurnRight, kActStepForward,
            kActStepForward, kActStepForward, kActStepForward, kActStepBack,  kActClimbDown};
        const int16_t action = kActions[pick() % 10];
        const int16_t floorBefore = mdlTazu.PlayerCell.floor;
        const bool follow = pick() % 4 == 0;
        // Noted before the move so that turning on the goal isn't counted as a new arrival.
        const bool wasOnGoal = mdlMake.SolutionPath.empty();
        if (!(follow ? FollowRoute() : Act(action))) continue;
        if (mdlTazu.PlayerCell.floor == kTrapRoomFloor && floorBefore != kTrapRoomFloor) ++falls;
        if (floorBefore != kTrapRoomFloor && mdlTazu.PlayerCell.floor != kTrapRoomFloor &&
            mdlTazu.PlayerCell.floor != floorBefore)
          ++climbs;
        goals += !wasOnGoal && mdlMake.SolutionPath.empty();
        ASSERT_TRUE(RouteLeadsToGoal())
            << "difficulty " << difficulty << " seed " << seed << " move " << move;
        if (mdlMake.SolutionPath.empty()) {
          ASSERT_EQ(mdlTazu.PlayerCell, (Cell{2, I16(w - 1), I16(w - 1)}));
        }
      }
    }
  }
  EXPECT_GT(falls, 50);
  EXPECT_GT(climbs, 20);
  EXPECT_GT(goals, 0);
  std::printf("random walks: %d falls, %d climbs, %d arrivals on the goal\n", falls, climbs, goals);
}

TEST(PlaceContents, DrawsOnFromTheGeneratorsSeed) {
  // Contents follow the maze's seed; PlaceContents must not reseed, so one
  // extra draw in between changes them.
  auto contentsAfter = [](int extraDraws) {
    // Seeding and building again puts the generator right after MakeMaze, whatever NewGame drew.
    // The contents are returned by value, so a later run can't change an earlier result.
    NewGame(0, 7);
    SetFixedSeed(true, 7);
    MakeMaze(3, 10, 10, 0, 0, 0);
    for (int i = 0; i < extraDraws; ++i) (void)Rnd();
    PlaceContents();
    return mdlTazu.Contents.data;
  };
  const auto first = contentsAfter(0);
  EXPECT_EQ(contentsAfter(0), first);
  EXPECT_NE(contentsAfter(1), first);
}

TEST(Moves, ClimbsStairwellsTrapsAndTheTrapRoom) {
  // belowBits go to the cell on floor 2, whose up bit is the stairwell down from floor 1. In the
  // trap room holeLevel alone picks the exit: 1 allows the climb down, 0 the climb up, and open
  // bits make no difference.
  struct Case {
    Cell at;
    uint8_t ownBits, belowBits;
    int32_t code;
    int16_t holeLevel, action;
    int16_t allowed, transit;
  } cases[] = {
      {{1, 2, 2}, kOpenUp, 0, 0, 0, kActClimbUp, kTrue, kFalse},    // a stairwell up
      {{1, 2, 2}, 0, kOpenUp, 0, 0, kActClimbDown, kTrue, kFalse},  // one down
      {{1, 2, 2}, 0, 0, 0, 0, kActClimbUp, kFalse, kFalse},         // no stairwell
      {{1, 2, 2}, 0, 0, ContentCode(kTrapCeiling, kItemNone), 0, kActClimbUp, kTrue, kTrue},
      {{1, 2, 2}, 0, 0, ContentCode(kTrapCeiling, kItemHint), 0, kActClimbDown, kFalse, kFalse},
      {{1, 2, 2}, 0, 0, ContentCode(kTrapFloorHole, kItemPoints), 0, kActClimbDown, kTrue, kTrue},
      {{kTrapRoomFloor, 2, 2}, 0, 0, 0, 1, kActClimbDown, kTrue, kFalse},  // back the way in
      {{kTrapRoomFloor, 2, 2}, kAllOpen, kAllOpen, 0, 1, kActClimbUp, kFalse, kFalse},
      {{kTrapRoomFloor, 2, 2}, 0, 0, 0, 0, kActClimbUp, kTrue, kFalse},
  };
  for (const Case& k : cases) {
    AllOpenGrid(3, 4, 4);
    for (uint8_t& b : mdlMake.Maze.data) b = 0;
    mdlMake.Maze(1, 2, 2) = k.ownBits;
    mdlMake.Maze(2, 2, 2) = k.belowBits;
    mdlTazu.Contents(1, 2, 2) = k.code;
    mdlTazu.PlayerCell = k.at;
    mdlTazu.TrapHoleLevel = k.holeLevel;
    // ClimbAllowed also prepares the fall: for a trap it sets TrapTransit, TrapHoleLevel and
    // TrapReturnFloor, so these are read after the call.
    EXPECT_EQ(ClimbAllowed(k.action), k.allowed) << "code " << k.code << " action " << k.action;
    EXPECT_EQ(mdlTazu.TrapTransit, k.transit) << "code " << k.code << " action " << k.action;
    if (k.transit != kFalse) {
      // The way out is the other climb, back to this floor.
      EXPECT_EQ(mdlTazu.TrapHoleLevel, 2 - k.action);
      EXPECT_EQ(mdlTazu.TrapReturnFloor, 1);
    }
  }
}

TEST(Moves, FallCostsAHundredPointsAndSaturates) {
  // The last pair would reach -32800, below the range of int16_t, so the score stops at -32768.
  for (const auto& [before, after] : {std::pair{250, 150}, {0, -100}, {-32700, -32768}}) {
    ResetAllState();
    mdlTazu.PlayerCell = Cell{1, 2, 2};
    mdlTazu.Score = I16(before);
    FallIntoTrapRoom();
    EXPECT_EQ(mdlTazu.PlayerCell, (Cell{kTrapRoomFloor, 2, 2}));
    EXPECT_EQ(mdlTazu.Score, after);
  }
}

TEST(Moves, StepDirectionsAndTurnedHeadings) {
  // A step needs an exact quarter heading; anywhere between, the answer is -1 both ways.
  const struct {
    float heading;
    int16_t forward, back;
  } steps[] = {{0, kDirNorth, kDirSouth}, {90, kDirEast, kDirWest}, {180, kDirSouth, kDirNorth},
               {270, kDirWest, kDirEast}, {22.5f, -1, -1},          {359.5f, -1, -1}};
  for (const auto& k : steps) {
    EXPECT_EQ(StepDirection(k.heading, true), k.forward) << k.heading;
    EXPECT_EQ(StepDirection(k.heading, false), k.back) << k.heading;
  }
  // Sixteen sixteenths make a whole turn, exactly, either way.
  float left = 0, right = 0;
  // 22.5 is exact in binary, so the equality checks need no tolerance. The sixteenth step must
  // land on 0 rather than 360, since FollowRoute compares headings exactly.
  for (int i = 1; i <= 16; ++i) {
    left = TurnedHeading(left, false);
    right = TurnedHeading(right, true);
    EXPECT_EQ(left, i == 16 ? 0.0f : 360.0f - 22.5f * static_cast<float>(i));
    EXPECT_EQ(right, i == 16 ? 0.0f : 22.5f * static_cast<float>(i));
  }
  EXPECT_EQ(ActionLength(kActClimbUp), 8);
  EXPECT_EQ(ActionLength(kActClimbDown), 8);
  for (int16_t a : {kActTurnLeft, kActTurnRight, kActStepForward, kActStepBack})
    EXPECT_EQ(ActionLength(a), 4);
}
