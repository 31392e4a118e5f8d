// Writes PNG frames of a few real scenes into the directory given as the
// argument, plus the chip sheet and icon enlarged, for looking at.
#include <cstdio>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render_scenes.h"
#include "shell/state.h"

namespace {

std::string dir;
int failures = 0;

void Save(const std::string& name, const std::vector<Color>& pixels, int w, int h) {
  const std::string path = dir + "/" + name + ".png";
  if (!WritePng(path, pixels, w, h)) {
    std::fprintf(stderr, "tazu-frames: cannot write %s\n", path.c_str());
    ++failures;
  }
}

void Frame(const std::string& name) {
  RenderView();
  Save(name, picMain.Pixels, 320, 320);
}

std::vector<Color> Enlarge(const std::vector<Color>& src, int w, int h, int k) {
  std::vector<Color> out(static_cast<size_t>(w * k) * (h * k));
  for (int y = 0; y < h * k; ++y)
    for (int x = 0; x < w * k; ++x)
      out[static_cast<size_t>(y) * (w * k) + x] = src[static_cast<size_t>(y / k) * w + x / k];
  return out;
}

// Items scattered over the maze, one in every few cells.
void Scatter() {
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < mdlMake.MazeWidth; ++c)
      for (int16_t r = 0; r < mdlMake.MazeDepth; ++r)
        if ((c * 5 + r * 3 + f) % 4 == 0) mdlTazu.Contents(f, c, r) = 1 + (c + r) % 4;
}

void StartOfGame() {
  CarveMaze(10, 3, 0);
  Scatter();
  RestAt(Cell{0, 0, 0}, 0);
  Frame("start");
}

void Turns() {
  CarveMaze(14, 11, 35);
  Scatter();
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
    const int h = static_cast<int>(heading);
    RestAt(Cell{1, 7, 7}, heading);
    Frame("rest-" + std::to_string(h));
    for (int frame = 1; frame <= 3; ++frame) {
      TurnFrame(Cell{1, 7, 7}, heading, true, frame);
      Frame("turn-" + std::to_string(h) + "-right-" + std::to_string(frame));
    }
  }
}

void Climb() {
  CarveMaze(12, 5, 20);
  OpenPassage(Cell{1, 4, 4}, 0);
  for (int frame = 1; frame <= 8; ++frame) {
    ClimbFrame(Cell{1, 4, 4}, 90, true, frame);
    Frame("climb-up-" + std::to_string(frame));
  }
}

void Corridor() {
  HandMaze(3, 3, 8);
  for (int16_t r = 0; r < 7; ++r) {
    OpenPassage(Cell{2, 1, r}, 5);
    if (r > 0) mdlTazu.Contents(2, 1, r) = 1 + r % 4;
  }
  OpenPassage(Cell{2, 1, 3}, 2);
  OpenPassage(Cell{2, 1, 5}, 3);
  OpenPassage(Cell{2, 1, 2}, 0);
  mdlTazu.Contents(2, 1, 4) = 5 + 3;  // a false ceiling hole under a point tile
  RestAt(Cell{2, 1, 0}, 0);
  Frame("corridor");
}

void TrapRoom() {
  HandMaze(3, 5, 5);
  for (int16_t hole = 0; hole <= 1; ++hole) {
    mdlTazu.TrapHoleLevel = hole;
    RestAt(Cell{3, 2, 2}, 0);
    Frame("trap-" + std::to_string(hole));
    TurnFrame(Cell{3, 2, 2}, 0, false, 2);
    Frame("trap-" + std::to_string(hole) + "-turning");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tazu-frames DIRECTORY\n");
    return 2;
  }
  dir = argv[1];
  ResetAllState();
  InitRenderSurfaces();
  Save("chips-x8", Enlarge(ChipSheetPixels(), 96, 48, 8), 96 * 8, 48 * 8);
  std::vector<Color> icon;
  for (uint32_t p : IconPixels()) icon.push_back((p >> 24) != 0 ? (p & 0xFFFFFF) : 0x303030);
  Save("icon-x8", Enlarge(icon, 32, 32, 8), 256, 256);
  StartOfGame();
  Turns();
  Climb();
  Corridor();
  TrapRoom();
  return failures == 0 ? 0 : 1;
}
