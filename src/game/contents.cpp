// Contents placement: the goal chest, hint papers, point tiles and traps.
#include "game/rules.h"
#include "maze/maze.h"
#include "maze/random_index.h"

namespace {

Cell RandomCell() {
  const int16_t f = RandomIndex(mdlMake.FloorCount);
  const int16_t c = RandomIndex(mdlMake.MazeWidth);
  const int16_t r = RandomIndex(mdlMake.MazeDepth);
  return Cell{f, c, r};
}

int32_t& CodeAt(const Cell& c) { return mdlTazu.Contents(c.floor, c.col, c.row); }

// The stairwell bit of the cell's own byte.
bool HasUpPassage(const Cell& c) {
  return mdlMake.Maze.Contains(c.floor, c.col, c.row) &&
         (mdlMake.Maze(c.floor, c.col, c.row) & kOpenUp) != 0;
}

// A floor above, but no real passage up from the cell.
bool TrapUpFlag(const Cell& c) { return c.floor > 0 && !HasUpPassage(c); }

// A floor below, but no real passage down from the cell.
bool TrapDownFlag(const Cell& c) {
  return c.floor < mdlMake.FloorCount - 1 && !HasUpPassage(StepCell(c, kDirDown));
}

// Never the start cell.
bool FreeForItem(const Cell& c) { return CodeAt(c) == kItemNone && !(c == Cell{0, 0, 0}); }

bool FreeForTrap(const Cell& c) {
  return TrapOf(CodeAt(c)) == kTrapNone && (TrapUpFlag(c) || TrapDownFlag(c));
}

// How many cells pass a test. The game's grids always have room; the counts
// only keep an odd grid from looping forever.
template <typename Test>
int32_t CountCells(Test test) {
  int32_t n = 0;
  for (int16_t f = 0; f < mdlMake.FloorCount; ++f)
    for (int16_t c = 0; c < mdlMake.MazeWidth; ++c)
      for (int16_t r = 0; r < mdlMake.MazeDepth; ++r) n += test(Cell{f, c, r}) ? 1 : 0;
  return n;
}

void PlaceItems() {
  const int32_t count = 2 * int32_t{mdlMake.MazeWidth};
  int32_t room = CountCells(FreeForItem);
  for (int32_t i = 0; i < count && room > 0; ++i, --room) {
    Cell c = RandomCell();
    while (!FreeForItem(c)) c = RandomCell();
    CodeAt(c) = i < mdlMake.MazeWidth ? kItemHint : kItemPoints;
  }
}

int32_t TrapCode(const Cell& c) {
  const bool up = TrapUpFlag(c);
  const bool down = TrapDownFlag(c);
  if (up && !down) return ContentCode(kTrapCeiling, kItemNone);
  if (down && !up) return ContentCode(kTrapFloorHole, kItemNone);
  return ContentCode(RandomIndex(2) + 1, kItemNone);
}

void PlaceTraps() {
  const int32_t count = int32_t{mdlTazu.Difficulty} + 3;
  int32_t room = CountCells(FreeForTrap);
  for (int32_t i = 0; i < count && room > 0; ++i, --room) {
    Cell c = RandomCell();
    while (!FreeForTrap(c)) c = RandomCell();
    CodeAt(c) += TrapCode(c);
  }
}

}  // namespace

void PlaceContents() {
  mdlTazu.Contents.Create(mdlMake.FloorCount, mdlMake.MazeWidth, mdlMake.MazeDepth);
  const Cell goal{static_cast<int16_t>(mdlMake.FloorCount - 1),
                  static_cast<int16_t>(mdlMake.MazeWidth - 1),
                  static_cast<int16_t>(mdlMake.MazeDepth - 1)};
  if (!InMaze(goal)) return;
  CodeAt(goal) = kItemGoal;
  PlaceItems();
  PlaceTraps();
}
