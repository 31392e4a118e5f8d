// The cells the view and the items read: what lies in a cell and its
// passages, nothing outside the maze.
#include "render/internal.h"
#include "state/state.h"

int32_t ContentAt(int32_t f, int32_t c, int32_t r) {
  const auto& contents = mdlTazu.Contents;
  return contents.Contains(f, c, r) ? contents(f, c, r) : 0;
}

uint8_t MazeAt(int32_t f, int32_t c, int32_t r) {
  const auto& maze = mdlMake.Maze;
  return maze.Contains(f, c, r) ? maze(f, c, r) : uint8_t{0};
}
