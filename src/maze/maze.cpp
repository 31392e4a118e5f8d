// mdlMake: the maze grid, its cell helpers and the randomised depth-first
// generator.
#include "maze/maze.h"

#include <array>
#include <string>

#include "maze/random_index.h"
#include "platform/random.h"
#include "platform/window.h"
#include "state/numbers.h"

namespace {

// Carves a random maze into mdlMake's grid by walks that step into new cells and back out of dead
// ends. MakeMaze sets the sizes and both ends, then RouteWalk goes from StartCell towards EndCell,
// leaving its moves in SolutionPath. Fill then starts a FillingWalk at each cell still unvisited,
// which stops once it breaks into cells carved before it. Both walks ask PickDirection for a move
// and make it through StepForward, and they share the grid and its visited marks through mdlMake.
constexpr int16_t kStepLimit = 30000;
constexpr int16_t kDrawLimit = 10000;

bool SameCell(const Cell& a, const Cell& b) { return a == b; }

void MarkVisited(const Cell& c) {
  if (InMaze(c)) mdlMake.Visited(c.floor, c.col, c.row) = 1;
}

// Undoes the last move of a walk path; false when the path is empty, which
// a well-formed walk never meets.
bool Backtrack(Cell& current, std::string& path) {
  if (path.empty()) return false;
  const int16_t dir = DigitDir(path.back());
  current = StepCell(current, OppositeDir(dir));
  path.pop_back();
  return true;
}

// The passage is carved before current moves on, as CarvePassage works from the cell being left.
// Marking that cell too matters on a walk's first step, when its starting cell is still unmarked.
void StepForward(Cell& current, int16_t dir, std::string& path) {
  CarvePassage(current, dir);
  MarkVisited(current);
  current = StepCell(current, dir);
  MarkVisited(current);
  path.push_back(DirDigit(dir));
}

// Counts one step; true when the walk has hit the step limit.
bool CountStep(int16_t& steps) {
  // Steps back count too. The walk ends at step 30001, so the count stays below int16_t's 32767.
  ++steps;
  if (steps > kStepLimit) {
    ShowMessageBox("");
    return true;
  }
  return false;
}

void RouteWalk() {
  Cell current = mdlMake.StartCell;
  if (!InMaze(current)) return;
  int16_t steps = 0;
  for (;;) {
    const int16_t r = PickDirection(current, kFalse);
    if (r == 0) {
      // Backing out pops the dead end's digits, so SolutionPath keeps just the moves that lead
      // from StartCell to the current cell.
      if (!Backtrack(current, mdlMake.SolutionPath)) return;
    } else {
      StepForward(current, static_cast<int16_t>(r - 1), mdlMake.SolutionPath);
    }
    if (CountStep(steps) || SameCell(current, mdlMake.EndCell)) return;
  }
}

void FillingWalk(const Cell& from) {
  mdlMake.WalkVisited.Create(mdlMake.FloorCount, mdlMake.MazeWidth, mdlMake.MazeDepth);
  std::string path;
  Cell current = from;
  int16_t steps = 0;
  bool joined = false;
  for (;;) {
    mdlMake.WalkVisited(current.floor, current.col, current.row) = 1;
    const int16_t r = PickDirection(current, kTrue);
    if (r == 0) {
      if (!Backtrack(current, path)) return;
    } else {
      const auto d = static_cast<int16_t>(r - 1);
      // Asked before StepForward, which marks the cell visited and would hide the join.
      // PickDirection offers no cell this walk has been in, so a visited one was carved earlier;
      // stopping at this first contact keeps the walk from closing a loop.
      if (!IsUnvisited(StepCell(current, d))) joined = true;
      StepForward(current, d, path);
    }
    if (CountStep(steps) || joined) return;
  }
}

void Fill() {
  for (int16_t f = 0; f < mdlMake.FloorCount; ++f) {
    for (int16_t r = 0; r < mdlMake.MazeDepth; ++r) {
      for (int16_t c = 0; c < mdlMake.MazeWidth; ++c) {
        const Cell cell{f, c, r};
        if (IsUnvisited(cell)) FillingWalk(cell);
      }
    }
  }
}

// Puts the goal at the other end of an axis: with count 5, start 0 gives 4 and start 3 gives 0.
int16_t LastIndexUnlessSet(int16_t start, int16_t count) {
  return start != 0 ? int16_t{0} : Saturate16(int32_t{count} - 1);
}

// A filling walk is barred only from its own cells, since entering another walk's cell is how it
// joins the maze. The route is barred from every visited cell.
bool IsCandidateStep(const Cell& n, bool extending) {
  if (!InMaze(n)) return false;
  if (extending) {
    const auto& walk = mdlMake.WalkVisited;
    return walk.Contains(n.floor, n.col, n.row) && walk(n.floor, n.col, n.row) == 0;
  }
  return IsUnvisited(n) != 0;
}

int16_t LowestCandidate(const std::array<bool, kDirCount>& candidate) {
  for (int16_t i = 0; i < kDirCount; ++i) {
    if (candidate[i]) return i;
  }
  return 0;
}

// One biased draw of a direction; dir keeps its value where a proviso fails.
void DrawBiased(int16_t& dir, bool extending) {
  const int16_t t = RandomIndex(15);
  if (t == 0) {
    dir = RandomIndex(2);  // kDirUp or kDirDown: a rare climb among the level moves
  } else if (t <= 7) {
    if (mdlMake.EndCell.col >= mdlMake.StartCell.col) dir = kDirEast;
  } else {
    if (mdlMake.EndCell.row >= mdlMake.StartCell.row) dir = kDirNorth;
  }
  // With both provisos met, the route draws east 7/15 * 2/3 = 14/45 of the time and west 7/45. A
  // filling walk is reversed once more, which swaps the two, so it tends away from the goal's
  // side.
  if (RandomIndex(3) == 0) dir = OppositeDir(dir);
  if (extending) dir = OppositeDir(dir);
}

int16_t DrawHorizontal(const std::array<bool, kDirCount>& candidate, bool extending) {
  int16_t dir = 0;
  for (int16_t draws = 1;; ++draws) {
    DrawBiased(dir, extending);
    if (candidate[dir]) return static_cast<int16_t>(dir + 1);
    // When EndCell lies below StartCell in both col and row, neither proviso holds and the draws
    // give only up and down. The limit then ends the loop, and the lowest candidate is taken,
    // which may itself be vertical.
    if (draws > kDrawLimit) break;
  }
  return static_cast<int16_t>(LowestCandidate(candidate) + 1);
}

int16_t DrawVertical(const std::array<bool, kDirCount>& candidate) {
  for (int16_t draws = 1;; ++draws) {
    const int16_t dir = RandomIndex(2);
    if (candidate[dir]) return static_cast<int16_t>(dir + 1);
    if (draws > kDrawLimit) break;
  }
  return static_cast<int16_t>(LowestCandidate(candidate) + 1);
}

}  // namespace

int16_t InMaze(const Cell& cell) {
  const bool inside = cell.floor >= 0 && cell.floor < mdlMake.FloorCount && cell.col >= 0 &&
                      cell.col < mdlMake.MazeWidth && cell.row >= 0 && cell.row < mdlMake.MazeDepth;
  return inside ? kTrue : kFalse;
}

// The sum is made in 32 bits and clamped, so a step past int16_t's range does not wrap round to a
// valid index. The result may still lie off the grid; callers check it.
Cell StepCell(const Cell& cell, int16_t dir) {
  Cell n = cell;
  switch (dir) {
    case kDirUp: n.floor = Saturate16(int32_t{n.floor} - 1); break;
    case kDirDown: n.floor = Saturate16(int32_t{n.floor} + 1); break;
    case kDirWest: n.col = Saturate16(int32_t{n.col} - 1); break;
    case kDirEast: n.col = Saturate16(int32_t{n.col} + 1); break;
    case kDirSouth: n.row = Saturate16(int32_t{n.row} - 1); break;
    case kDirNorth: n.row = Saturate16(int32_t{n.row} + 1); break;
    default: break;
  }
  return n;
}

Cell PassageOwner(const Cell& cell, int16_t dir) {
  return NeighbourHoldsPassage(dir) ? StepCell(cell, dir) : cell;
}

bool PassageBitSet(const Cell& cell, int16_t dir) {
  if (!IsDirection(dir)) return false;
  const Cell o = PassageOwner(cell, dir);
  if (!InMaze(o) || !mdlMake.Maze.Contains(o.floor, o.col, o.row)) return false;
  return (mdlMake.Maze(o.floor, o.col, o.row) & PassageBit(dir)) != 0;
}

// Both cells must be in the grid, which keeps the outer walls closed and gives the owner a byte to
// add to. Carving a passage again would spoil its neighbour's bit: 4 added to a set 4 makes 8.
void CarvePassage(const Cell& cell, int16_t dir) {
  if (!IsDirection(dir)) return;
  if (!InMaze(cell) || !InMaze(StepCell(cell, dir))) return;
  const Cell owner = PassageOwner(cell, dir);
  uint8_t& bits = mdlMake.Maze(owner.floor, owner.col, owner.row);
  // Adds rather than sets: the generator never carves one passage twice.
  bits = static_cast<uint8_t>(bits + PassageBit(dir));
}

int16_t IsUnvisited(const Cell& cell) {
  if (!mdlMake.Visited.Contains(cell.floor, cell.col, cell.row)) return kFalse;
  return mdlMake.Visited(cell.floor, cell.col, cell.row) == 0 ? kTrue : kFalse;
}

void MakeMaze(int16_t floors, int16_t width, int16_t depth, int16_t startFloor, int16_t startCol,
              int16_t startRow) {
  Randomize();
  mdlMake.SolutionPath.clear();
  mdlMake.FloorCount = floors;
  mdlMake.MazeWidth = width;
  mdlMake.MazeDepth = depth;
  mdlMake.StartCell = Cell{startFloor, startCol, startRow};
  mdlMake.EndCell = Cell{LastIndexUnlessSet(startFloor, floors),
                         LastIndexUnlessSet(startCol, width), LastIndexUnlessSet(startRow, depth)};
  mdlMake.Maze.Create(floors, width, depth);
  mdlMake.Visited.Create(floors, width, depth);
  // The route goes first, while the grid is empty, so that the filling walks have something to
  // join.
  RouteWalk();
  Fill();
  mdlMake.Visited.Release();
  mdlMake.WalkVisited.Release();
}

int16_t PickDirection(const Cell& cell, int16_t extending) {
  const bool filling = extending != 0;
  std::array<bool, kDirCount> candidate{};
  for (int16_t i = 0; i < kDirCount; ++i) {
    const Cell n = StepCell(cell, i);
    candidate[i] = IsCandidateStep(n, filling);
    // The goal is entered at once when it lies across a wall, never through a stairwell.
    if (!filling && candidate[i] && i >= kDirWest && SameCell(n, mdlMake.EndCell)) {
      return static_cast<int16_t>(i + 1);
    }
  }
  if (candidate[kDirWest] || candidate[kDirEast] || candidate[kDirSouth] || candidate[kDirNorth]) {
    return DrawHorizontal(candidate, filling);
  }
  if (candidate[kDirUp] || candidate[kDirDown]) return DrawVertical(candidate);
  return 0;
}
