#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "maze/maze.h"
#include "maze/random_index.h"
#include "platform/random.h"
#include "platform/window.h"
#include "state/state.h"

namespace {

// A passage by the reading rule: the neighbour lies in the grid and the
// owning byte has the direction's bit.
bool Open(const Cell& c, int16_t d) {
  const Cell n = StepCell(c, d);
  if (!InMaze(c) || !InMaze(n)) return false;
  const Cell owner = (d % 2 == 1) ? n : c;
  const int bit = 1 << (d / 2);
  return (mdlMake.Maze(owner.floor, owner.col, owner.row) & bit) != 0;
}

void MakeGrid(int16_t floors, int16_t width, int16_t depth) {
  ResetAllState();
  mdlMake.FloorCount = floors;
  mdlMake.MazeWidth = width;
  mdlMake.MazeDepth = depth;
  mdlMake.Maze.Create(floors, width, depth);
  mdlMake.Visited.Create(floors, width, depth);
  mdlMake.WalkVisited.Create(floors, width, depth);
}

std::vector<Cell> AllCells() {
  std::vector<Cell> cells;
  for (int16_t f = 0; f < mdlMake.FloorCount; ++f)
    for (int16_t c = 0; c < mdlMake.MazeWidth; ++c)
      for (int16_t r = 0; r < mdlMake.MazeDepth; ++r) cells.push_back(Cell{f, c, r});
  return cells;
}

int CountReachable(const Cell& from) {
  Array3<uint8_t> seen;
  seen.Create(mdlMake.FloorCount, mdlMake.MazeWidth, mdlMake.MazeDepth);
  std::queue<Cell> todo;
  todo.push(from);
  seen(from.floor, from.col, from.row) = 1;
  int n = 0;
  while (!todo.empty()) {
    const Cell c = todo.front();
    todo.pop();
    ++n;
    for (int16_t d = 0; d < 6; ++d) {
      const Cell m = StepCell(c, d);
      if (Open(c, d) && seen(m.floor, m.col, m.row) == 0) {
        seen(m.floor, m.col, m.row) = 1;
        todo.push(m);
      }
    }
  }
  return n;
}

// Checks everything a generated maze promises; returns the route length.
size_t CheckGeneratedMaze(int16_t difficulty) {
  const auto w = static_cast<int16_t>(10 + 2 * difficulty);
  int bits = 0;
  for (const Cell& c : AllCells()) {
    const uint8_t b = mdlMake.Maze(c.floor, c.col, c.row);
    EXPECT_LE(b, 7);
    if (c.floor == 0) {
      EXPECT_EQ(b & 1, 0);
    }
    if (c.col == 0) {
      EXPECT_EQ(b & 2, 0);
    }
    if (c.row == 0) {
      EXPECT_EQ(b & 4, 0);
    }
    bits += std::popcount(static_cast<unsigned>(b));
  }
  const int cells = 3 * w * w;
  EXPECT_EQ(bits, cells - 1);
  EXPECT_EQ(CountReachable(Cell{0, 0, 0}), cells);

  std::set<std::array<int16_t, 3>> seen{{0, 0, 0}};
  Cell c{0, 0, 0};
  for (char ch : mdlMake.SolutionPath) {
    EXPECT_TRUE(ch >= '0' && ch <= '5');
    const auto d = static_cast<int16_t>(ch - '0');
    EXPECT_TRUE(Open(c, d));
    c = StepCell(c, d);
    EXPECT_TRUE(seen.insert({c.floor, c.col, c.row}).second) << "route revisits a cell";
  }
  EXPECT_EQ(c, (Cell{2, static_cast<int16_t>(w - 1), static_cast<int16_t>(w - 1)}));
  EXPECT_FALSE(mdlMake.Visited.Allocated());
  EXPECT_FALSE(mdlMake.WalkVisited.Allocated());
  return mdlMake.SolutionPath.size();
}

}  // namespace

TEST(MazeHelpers, InMazeEdges) {
  MakeGrid(3, 10, 12);
  struct Case {
    Cell c;
    int16_t want;
  } cases[] = {
      {{0, 0, 0}, kTrue},       {{2, 9, 11}, kTrue},     {{-1, 0, 0}, kFalse},
      {{3, 0, 0}, kFalse},      {{0, 10, 0}, kFalse},    {{0, 0, 12}, kFalse},
      {{0, -1, 5}, kFalse},     {{0, 0, -1}, kFalse},    {{2, 10, 11}, kFalse},
      {{-32768, 0, 0}, kFalse}, {{0, 32767, 0}, kFalse},
  };
  for (const Case& k : cases)
    EXPECT_EQ(InMaze(k.c), k.want) << k.c.floor << "," << k.c.col << "," << k.c.row;
}

TEST(MazeHelpers, StepCellAndOpposite) {
  const Cell c{1, 5, 5};
  const Cell want[6] = {{0, 5, 5}, {2, 5, 5}, {1, 4, 5}, {1, 6, 5}, {1, 5, 4}, {1, 5, 6}};
  for (int16_t d = 0; d < 6; ++d) EXPECT_EQ(StepCell(c, d), want[d]) << d;
  for (int16_t d : {int16_t{6}, int16_t{7}, int16_t{-1}, int16_t{-32768}, int16_t{32767}})
    EXPECT_EQ(StepCell(c, d), c) << d;
  const int16_t opposite[6] = {1, 0, 3, 2, 5, 4};
  for (int16_t d = 0; d < 6; ++d) {
    EXPECT_EQ(OppositeDir(d), opposite[d]);
    EXPECT_EQ(StepCell(StepCell(c, d), OppositeDir(d)), c);
  }
  // The 16-bit extremes stay in range rather than wrapping.
  EXPECT_EQ(StepCell(Cell{0, 32767, 0}, kDirEast).col, 32767);
  EXPECT_EQ(OppositeDir(32767), 32766);
  EXPECT_EQ(OppositeDir(-32768), -32767);
}

TEST(MazeHelpers, CarvePassageAddsToTheOwningByte) {
  struct Case {
    Cell c;
    int16_t dir;
    Cell owner;
    uint8_t bit;
  } cases[] = {
      {{0, 3, 4}, 1, {1, 3, 4}, 1}, {{1, 3, 4}, 0, {1, 3, 4}, 1}, {{1, 3, 4}, 2, {1, 3, 4}, 2},
      {{1, 3, 4}, 3, {1, 4, 4}, 2}, {{1, 3, 4}, 4, {1, 3, 4}, 4}, {{1, 3, 4}, 5, {1, 3, 5}, 4},
  };
  for (const Case& k : cases) {
    MakeGrid(3, 10, 10);
    CarvePassage(k.c, k.dir);
    for (const Cell& c : AllCells()) {
      const uint8_t want = c == k.owner ? k.bit : 0;
      ASSERT_EQ(mdlMake.Maze(c.floor, c.col, c.row), want) << "dir " << k.dir;
    }
  }
  // Adding, not setting: a second carve of the up passage reads as west.
  MakeGrid(3, 10, 10);
  CarvePassage(Cell{1, 3, 4}, kDirUp);
  CarvePassage(Cell{1, 3, 4}, kDirUp);
  EXPECT_EQ(mdlMake.Maze(1, 3, 4), 2);
  // Invalid directions and moves out of the grid change nothing.
  MakeGrid(3, 10, 10);
  CarvePassage(Cell{1, 3, 4}, 7);
  CarvePassage(Cell{1, 3, 4}, -1);
  CarvePassage(Cell{0, 0, 0}, kDirUp);
  CarvePassage(Cell{2, 9, 9}, kDirEast);
  for (const Cell& c : AllCells()) ASSERT_EQ(mdlMake.Maze(c.floor, c.col, c.row), 0);
}

TEST(MazeHelpers, RandomChoicesStayBelowN) {
  const float top = std::nextafter(1.0f, 0.0f);  // the largest fraction below 1
  for (int16_t n : {int16_t{2}, int16_t{3}, int16_t{11}, int16_t{14}, int16_t{15}})
    EXPECT_EQ(ScaleFraction(n, top), n - 1) << n;
  EXPECT_EQ(ScaleFraction(15, 0.0f), 0);
  EXPECT_EQ(ScaleFraction(15, 0.5f), 7);
}

TEST(MazeGenerator, PerfectMazesOnEveryDifficulty) {
  for (int16_t difficulty = 0; difficulty < 3; ++difficulty) {
    const auto w = static_cast<int16_t>(10 + 2 * difficulty);
    for (uint32_t seed = 1; seed <= 700; ++seed) {
      SetFixedSeed(true, seed * 7919u + static_cast<uint32_t>(difficulty));
      ResetAllState();
      MakeMaze(3, w, w, 0, 0, 0);
      const size_t length = CheckGeneratedMaze(difficulty);
      EXPECT_GE(length, static_cast<size_t>(2 * (w - 1) + 2));
      if (HasFailure()) FAIL() << "difficulty " << difficulty << " seed " << seed;
    }
  }
}

TEST(MazeGenerator, SameSeedSameMazeAndNewDimensionsReplaceOld) {
  SetFixedSeed(true, 42);
  MakeMaze(3, 14, 14, 0, 0, 0);
  const auto first = mdlMake.Maze.data;
  const std::string route = mdlMake.SolutionPath;
  MakeMaze(3, 10, 10, 0, 0, 0);
  EXPECT_EQ(mdlMake.Maze.data.size(), 300u);
  EXPECT_EQ(mdlMake.EndCell, (Cell{2, 9, 9}));
  MakeMaze(3, 14, 14, 0, 0, 0);
  EXPECT_EQ(mdlMake.Maze.data, first);
  EXPECT_EQ(mdlMake.SolutionPath, route);
}

TEST(MazeGenerator, StepLimitShowsTheBoxAndTheMazeIsStillATree) {
  // A single corridor longer than the limit: the route walk runs east until
  // it stops at 30000 steps, and filling walks attach the rest.
  SetFixedSeed(true, 3);
  ResetAllState();
  const int before = MessageBoxCount();
  MakeMaze(1, 32000, 1, 0, 0, 0);
  EXPECT_EQ(MessageBoxCount(), before + 1);
  EXPECT_EQ(mdlMake.SolutionPath, std::string(30001, '3'));
  int bits = 0;
  for (uint8_t b : mdlMake.Maze.data) bits += std::popcount(static_cast<unsigned>(b));
  EXPECT_EQ(bits, 32000 - 1);
  EXPECT_EQ(CountReachable(Cell{0, 0, 0}), 32000);
}

TEST(MazeGenerator, FarStartStillBuildsATreeThroughTheDrawLimit) {
  // With the start in the far corner neither proviso holds, so the biased
  // draws never produce a horizontal direction; only the draw limit's
  // fallback lets the walks move.
  SetFixedSeed(true, 5);
  ResetAllState();
  MakeMaze(2, 4, 4, 0, 3, 3);
  EXPECT_EQ(mdlMake.EndCell, (Cell{1, 0, 0}));
  int bits = 0;
  for (uint8_t b : mdlMake.Maze.data) bits += std::popcount(static_cast<unsigned>(b));
  EXPECT_EQ(bits, 31);
  EXPECT_EQ(CountReachable(Cell{0, 3, 3}), 32);
  Cell c{0, 3, 3};
  for (char ch : mdlMake.SolutionPath) {
    ASSERT_TRUE(Open(c, static_cast<int16_t>(ch - '0')));
    c = StepCell(c, static_cast<int16_t>(ch - '0'));
  }
  EXPECT_EQ(c, (Cell{1, 0, 0}));
}

TEST(PickDirection, ShortcutIntoEndCellIsHorizontalOnly) {
  MakeGrid(3, 10, 10);
  mdlMake.EndCell = Cell{2, 9, 9};
  // Every horizontal neighbour of EndCell steps straight in.
  struct Case {
    Cell c;
    int16_t want;
  } cases[] = {{{2, 8, 9}, 4}, {{2, 9, 8}, 6}};
  for (const Case& k : cases) {
    for (uint32_t seed = 0; seed < 200; ++seed) {
      SetFixedSeed(true, seed);
      ASSERT_EQ(PickDirection(k.c, kFalse), k.want);
    }
  }
  // The cell above EndCell draws like any other: it mostly goes sideways.
  int down = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    SetFixedSeed(true, seed);
    const int16_t r = PickDirection(Cell{1, 9, 9}, kFalse);
    ASSERT_TRUE(r == 1 || r == 2 || r == 3 || r == 5) << r;
    down += r == 2;
  }
  EXPECT_LT(down, 50);
}

TEST(PickDirection, NoCandidateAndGridEdges) {
  MakeGrid(3, 10, 10);
  mdlMake.EndCell = Cell{2, 9, 9};
  for (uint8_t& v : mdlMake.Visited.data) v = 1;
  EXPECT_EQ(PickDirection(Cell{1, 4, 4}, kFalse), 0);
  for (uint8_t& v : mdlMake.WalkVisited.data) v = 1;
  EXPECT_EQ(PickDirection(Cell{1, 4, 4}, kTrue), 0);
  // The top corner has three neighbours in the grid; nothing else is chosen.
  MakeGrid(3, 10, 10);
  mdlMake.EndCell = Cell{2, 9, 9};
  std::set<int16_t> seen;
  for (uint32_t seed = 0; seed < 2000; ++seed) {
    SetFixedSeed(true, seed);
    seen.insert(PickDirection(Cell{0, 0, 0}, kFalse));
    seen.insert(PickDirection(Cell{0, 0, 0}, kTrue));
  }
  EXPECT_EQ(seen, (std::set<int16_t>{2, 4, 6}));
  // A lone vertical candidate is always taken; in a filling walk a cell
  // already in the maze is a candidate.
  MakeGrid(3, 10, 10);
  for (uint8_t& v : mdlMake.WalkVisited.data) v = 1;
  mdlMake.WalkVisited(2, 4, 4) = 0;
  mdlMake.Visited(2, 4, 4) = 1;
  for (uint32_t seed = 0; seed < 100; ++seed) {
    SetFixedSeed(true, seed);
    ASSERT_EQ(PickDirection(Cell{1, 4, 4}, kTrue), 2);
  }
}

TEST(PickDirection, DrawLimitReturnsTheLowestCandidate) {
  // With EndCell west and south of the start the provisos fail, so the only
  // candidate (east) is never drawn.
  MakeGrid(3, 10, 10);
  mdlMake.StartCell = Cell{0, 9, 9};
  mdlMake.EndCell = Cell{2, 0, 0};
  for (uint8_t& v : mdlMake.Visited.data) v = 1;
  mdlMake.Visited(1, 5, 4) = 0;
  mdlMake.Visited(1, 4, 5) = 0;
  SetFixedSeed(true, 9);
  EXPECT_EQ(PickDirection(Cell{1, 4, 4}, kFalse), 4);
}

TEST(PickDirection, OneDrawFollowsTheWeights) {
  // In the middle of a 3x3x3 grid all six directions are candidates, so every
  // draw is accepted and the counts follow the weights out of 90.
  struct Case {
    int16_t extending;
    std::array<int, 6> weights;
  } cases[] = {{kFalse, {3, 3, 14, 28, 14, 28}}, {kTrue, {3, 3, 28, 14, 28, 14}}};
  constexpr int kDraws = 90000;
  for (const Case& k : cases) {
    MakeGrid(3, 3, 3);
    mdlMake.EndCell = Cell{2, 2, 2};
    SetFixedSeed(true, 2024);
    std::array<int, 6> counts{};
    for (int i = 0; i < kDraws; ++i) {
      const int16_t r = PickDirection(Cell{1, 1, 1}, k.extending);
      ASSERT_GE(r, 1);
      ASSERT_LE(r, 6);
      ++counts[r - 1];
    }
    for (int d = 0; d < 6; ++d) {
      // Six binomial standard deviations: a fixed seed, and far from the
      // nearest wrong weight.
      const double p = k.weights[d] / 90.0;
      const double expected = kDraws * p;
      EXPECT_NEAR(counts[d], expected, 6.0 * std::sqrt(kDraws * p * (1 - p))) << "dir " << d;
    }
  }
  // Only vertical candidates: up and down alike.
  MakeGrid(3, 1, 1);
  SetFixedSeed(true, 77);
  int up = 0;
  for (int i = 0; i < 20000; ++i) up += PickDirection(Cell{1, 0, 0}, kFalse) == 1;
  EXPECT_NEAR(up, 10000, 500);
}
