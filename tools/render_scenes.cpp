// Hand-made mazes and camera placements for the renderer's tests and tools.
#include "render_scenes.h"

#include <random>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "maze/maze.h"
#include "platform/video.h"
#include "render/render.h"

// Mazes are written straight into mdlMake and mdlTazu and camera positions are worked out by
// formula, so known views exist without a game being played. Each scene starts from HandMaze,
// directly or through CarveMaze, because it sizes the arrays that passages and contents are then
// written into. The eye is placed last and the scene's callback runs at once; it has to finish
// with the shared state before returning, as the next placement overwrites it.
void InitRenderSurfaces() {
  static bool ready = false;
  if (!ready) {
    std::string error;
    InitPlatform(&error);  // the surfaces are sized even without a font
    ready = true;
  }
  LoadAssets();
}

void HandMaze(int16_t floors, int16_t width, int16_t depth) {
  mdlMake.FloorCount = floors;
  mdlMake.MazeWidth = width;
  mdlMake.MazeDepth = depth;
  mdlMake.Maze.Create(floors, width, depth);
  mdlTazu.Contents.Create(floors, width, depth);
}

// A passage is one bit held by a single owner cell, so the bit goes to whichever cell PassageOwner
// picks. Bad directions and owners outside the maze are ignored, and opening a passage twice
// changes nothing.
void OpenPassage(const Cell& cell, int16_t dir) {
  if (!IsDirection(dir)) return;
  const Cell owner = PassageOwner(cell, dir);
  const uint8_t bit = PassageBit(dir);
  auto& maze = mdlMake.Maze;
  if (maze.Contains(owner.floor, owner.col, owner.row))
    maze(owner.floor, owner.col, owner.row) =
        static_cast<uint8_t>(maze(owner.floor, owner.col, owner.row) | bit);
}

namespace {

// A cell is marked seen as it is pushed, so it is entered once and the floor becomes a tree of
// width * width - 1 passages without loops. The explicit stack backtracks from dead ends without
// recursion.
void CarveFloor(int16_t f, int16_t width, std::mt19937& rng) {
  std::vector<uint8_t> seen(static_cast<size_t>(width) * width, 0);
  std::vector<Cell> stack{Cell{f, 0, 0}};
  seen[0] = 1;
  // The four level directions, kDirWest + d: west, east, south, north.
  const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
  while (!stack.empty()) {
    const Cell here = stack.back();
    int options[4], count = 0;
    for (int d = 0; d < 4; ++d) {
      const int c = here.col + dc[d], r = here.row + dr[d];
      if (c >= 0 && c < width && r >= 0 && r < width &&
          seen[static_cast<size_t>(c) * width + r] == 0)
        options[count++] = d;
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const int d = options[rng() % static_cast<unsigned>(count)];
    OpenPassage(here, static_cast<int16_t>(kDirWest + d));
    const Cell next{f, static_cast<int16_t>(here.col + dc[d]),
                    static_cast<int16_t>(here.row + dr[d])};
    seen[static_cast<size_t>(next.col) * width + next.row] = 1;
    stack.push_back(next);
  }
}

}  // namespace

void CarveMaze(int16_t width, uint32_t seed, int extraPercent) {
  HandMaze(3, width, width);
  std::mt19937 rng(seed);
  for (int16_t f = 0; f < 3; ++f) {
    CarveFloor(f, width, rng);
    // West and south alone reach each inner wall once. The draws share one generator with the
    // carving, so adding, dropping or reordering one changes the rest of the maze for the same
    // seed.
    for (int16_t c = 0; c < width; ++c) {
      for (int16_t r = 0; r < width; ++r) {
        const Cell cell{f, c, r};
        if (c > 0 && static_cast<int>(rng() % 100) < extraPercent) OpenPassage(cell, kDirWest);
        if (r > 0 && static_cast<int>(rng() % 100) < extraPercent) OpenPassage(cell, kDirSouth);
        if (f > 0 && rng() % 40 == 0) OpenPassage(cell, kDirUp);
      }
    }
  }
}

// Cells are 32 units wide, and the eye sits 16 behind the centre, against the heading. Column 7,
// row 7 at heading 0 gives y 240, z 224; at heading 90, y 224, z 240.
void RestAt(const Cell& cell, float heading) {
  mdlTazu.PlayerCell = cell;
  mdlTazu.Heading = heading;
  mdlTazu.CameraPos = WorldPoint{16, 32.0 * cell.col + 16 - 16 * SinDeg(heading),
                                 32.0 * cell.row + 16 - 16 * CosDeg(heading)};
}

void TurnFrame(const Cell& cell, float startHeading, bool right, int frame) {
  RestAt(cell, startHeading);
  const double y0 = mdlTazu.CameraPos.y, z0 = mdlTazu.CameraPos.z;
  const double c = CosDeg(startHeading), s = SinDeg(startHeading);
  // The pivot lies 16 units to the side of the resting eye, and the eye swings around it by 22.5
  // degrees a frame.
  const double py = right ? y0 - c * 16 : c * 16 + y0;
  const double pz = right ? s * 16 + z0 : z0 - s * 16;
  const auto theta = static_cast<float>(frame * (right ? 22.5 : -22.5));
  const double dy = y0 - py, dz = z0 - pz;
  mdlTazu.CameraPos.y = dy * CosDeg(theta) + py - dz * SinDeg(theta);
  mdlTazu.CameraPos.z = dy * SinDeg(theta) + pz + dz * CosDeg(theta);
  // Leaving out the sine and cosine keeps rounding out of the end position, which matches RestAt
  // at the new heading: from y 240, z 224 at heading 0, a right turn ends at y 224, z 240.
  if (frame == 4) {  // the exact quarter turn
    mdlTazu.CameraPos.y = right ? py - dz : py + dz;
    mdlTazu.CameraPos.z = right ? pz + dy : pz - dy;
  }
  float h = startHeading + static_cast<float>(frame) * (right ? 22.5f : -22.5f);
  // Keeps the heading in 0 to 360: two frames left from 0 give -45, stored as 315.
  if (h < 0) h += 360;
  if (h >= 360) h -= 360;
  mdlTazu.Heading = h;
}

void ClimbFrame(const Cell& cell, float heading, bool up, int frame) {
  RestAt(cell, heading);
  const int step = up ? -4 : 4;
  double height = 16 + step * frame;
  Cell at = cell;
  // Height is relative to the current floor, so changing floor shifts it by 32. Going up, frame 4
  // is at 0, frame 5 at 28 on the floor above, and frame 8 back at 16.
  if (frame >= 5) {
    height += up ? 32 : -32;
    at.floor = static_cast<int16_t>(at.floor + (up ? -1 : 1));
  }
  mdlTazu.PlayerCell = at;
  mdlTazu.CameraPos.height = height;
}

namespace {

// Items scattered over the maze, one in every few cells.
void Scatter() {
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < mdlMake.MazeWidth; ++c)
      for (int16_t r = 0; r < mdlMake.MazeDepth; ++r)
        if ((c * 5 + r * 3 + f) % 4 == 0) mdlTazu.Contents(f, c, r) = kItemGoal + (c + r) % 4;
}

void StartOfGame(SceneFrame Frame) {
  CarveMaze(10, 3, 0);
  Scatter();
  RestAt(Cell{0, 0, 0}, 0);
  Frame("start");
}

void Turns(SceneFrame Frame) {
  CarveMaze(14, 11, 35);
  Scatter();
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
    const int h = static_cast<int>(heading);
    RestAt(Cell{1, 7, 7}, heading);
    Frame("rest-" + std::to_string(h));
    // Frame 4 is left out because it equals the rest view at the next heading.
    for (int frame = 1; frame <= 3; ++frame) {
      TurnFrame(Cell{1, 7, 7}, heading, true, frame);
      Frame("turn-" + std::to_string(h) + "-right-" + std::to_string(frame));
    }
  }
}

void Climb(SceneFrame Frame) {
  CarveMaze(12, 5, 20);
  // Opened explicitly so that the climb does not depend on the seed's random stairwells.
  OpenPassage(Cell{1, 4, 4}, kDirUp);
  for (int frame = 1; frame <= 8; ++frame) {
    ClimbFrame(Cell{1, 4, 4}, 90, true, frame);
    Frame("climb-up-" + std::to_string(frame));
  }
}

void Corridor(SceneFrame Frame) {
  HandMaze(3, 3, 8);
  for (int16_t r = 0; r < 7; ++r) {
    OpenPassage(Cell{2, 1, r}, kDirNorth);
    if (r > 0) mdlTazu.Contents(2, 1, r) = kItemGoal + r % 4;  // each item in turn
  }
  OpenPassage(Cell{2, 1, 3}, kDirWest);
  OpenPassage(Cell{2, 1, 5}, kDirEast);
  OpenPassage(Cell{2, 1, 2}, kDirUp);
  // Has to follow the loop, which has already put an item in row 4.
  mdlTazu.Contents(2, 1, 4) = ContentCode(kTrapCeiling, kItemPoints);
  RestAt(Cell{2, 1, 0}, 0);
  Frame("corridor");
}

void TrapRoom(SceneFrame Frame) {
  HandMaze(3, 5, 5);
  // Floor 3 lies beyond the maze's floors 0 to 2, so no passages are opened for it.
  for (int16_t hole = 0; hole <= 1; ++hole) {
    mdlTazu.TrapHoleLevel = hole;
    RestAt(Cell{3, 2, 2}, 0);
    Frame("trap-" + std::to_string(hole));
    TurnFrame(Cell{3, 2, 2}, 0, false, 2);
    Frame("trap-" + std::to_string(hole) + "-turning");
  }
}

}  // namespace

void ForEachScene(SceneFrame frame) {
  StartOfGame(frame);
  Turns(frame);
  Climb(frame);
  Corridor(frame);
  TrapRoom(frame);
}
