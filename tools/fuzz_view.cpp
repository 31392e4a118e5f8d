// libFuzzer target for the view: any byte string is a legal scene, drawn by
// RenderView, then the bar, and in the goal phase the results, in the title
// phase the title. Bytes:
//   0      the size: 10 + 2 * (b % 3) cells a side, and that difficulty
//   1      b & 3 the player's floor (3: the trap room); bit 2 TrapHoleLevel;
//          (b >> 3) % 3 the phase: 0 play, 1 goal results, 2 title
//   2, 3   the player's column and row, modulo the size
//   4      the eye: b % 7 is at rest, a step forward or back, a turn left or
//          right, a climb up or down; b >> 3 picks the action's frame
//   5      the heading: b % 16 times 22.5 at rest; actions start from
//          (b % 4) * 90
//   6-10   Score (two bytes), ElapsedSeconds (two bytes), HintPapers
//   11...  one byte a cell, the player's floor first, then the floor below,
//          then the others: b & 7 the passage bits (none out of the grid),
//          (b >> 3) % 15 the content code
// Besides the sanitizers it checks that every pixel of the view and the bar
// has a colour the game can draw, and that drawing the scene twice gives the
// same picture.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hud/hud.h"
#include "platform/video.h"
#include "render/render.h"
#include "render_scenes.h"
#include "shell/shell.h"

namespace {

constexpr size_t kHeader = 11;

struct Palette {
  std::vector<Color> colors;  // sorted, unique
  void Add(Color c) { colors.push_back(c); }
  void AddAll(const Surface& s, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Add(s.Get(x, y));
  }
  void Seal() {
    std::sort(colors.begin(), colors.end());
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
  }
  bool Has(Color c) const { return std::binary_search(colors.begin(), colors.end(), c); }
};

// Colours that hold in every scene: the backdrop's rows, black, the shadow,
// the item pictures and the texts. The walls' two shades depend on the
// scene's floor and heading and join per scene.
Palette fixedView, barColors;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "tazu_fuzz_view: %s\n", why.c_str());
  std::abort();
}

std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}

// The item sprites are masked copies: the mask (black shape on white) is
// ANDed in, the picture (shape on black) ORed over it. When every mask pixel
// is exactly black or white and the picture is black wherever the mask is
// white, each pixel ends up either as it was or as a picture pixel, so the
// view's colours stay those of the backdrop, walls, holes, shadows and the
// pictures themselves. The sheet is checked for that once; any other AND/OR
// mixture then shows up as a stray colour.
void CheckMasksAreExact() {
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 96; ++x) {
      const Color mask = picChip.Get(x, y), picture = picChip.Get(x, y + 24);
      if (mask != 0 && mask != 0xFFFFFF)
        Fail("chip mask pixel " + Hex(mask) + " neither black nor white");
      if (mask == 0xFFFFFF && picture != 0)
        Fail("chip picture pixel " + Hex(picture) + " where its mask is white");
    }
  }
}

// What one of the game's own drawings leaves on cleared surfaces.
void Collect(void (*draw)(), Palette* view, Palette* bar) {
  Clear(picMain);
  Clear(picBar);
  draw();
  view->AddAll(picMain, 0, 0, picMain.Width, picMain.Height);
  bar->AddAll(picBar, 0, 0, picBar.Width, picBar.Height);
}

void PlayingState() {
  HandMaze(3, 10, 10);
  mdlTazu.Playing = kTrue;
  mdlTazu.MessageLines[0] = "イベント";
  UpdateScoreLine();
  UpdatePositionLine();
}

void DrawShadowAhead() {
  RestAt(Cell{0, 0, 0}, 0);
  DrawShadow(ProjectedPoint{0, 0, 16});
}

void DrawGoalResults() {
  PlayingState();
  mdlTazu.GoalReached = kTrue;
  Timer();
}

void DrawTitleScreen() { Timer(); }

void BuildPalettes() {
  fixedView.AddAll(frmMain, 0, 0, 80, 80);   // the backdrop
  fixedView.AddAll(picChip, 0, 24, 96, 48);  // the item pictures
  fixedView.Add(0x000000);                   // holes and the slab band
  Palette unused;
  Collect(DrawShadowAhead, &fixedView, &unused);
  ResetAllState();
  Collect(DrawTitleScreen, &fixedView, &barColors);
  ResetAllState();
  Collect(DrawGoalResults, &fixedView, &barColors);
  ResetAllState();
  fixedView.Seal();
  barColors.Seal();
}

uint8_t At(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

void PlaceEye(const Cell& cell, uint8_t eye, uint8_t heading) {
  const int kind = eye % 7, pick = eye >> 3;
  const float start = static_cast<float>(90 * (heading % 4));
  if (kind == 0) {
    RestAt(cell, static_cast<float>(22.5 * (heading % 16)));
  } else if (kind <= 2) {
    // Frame k of a step: PlayerCell already names the cell being entered.
    const double k = 1 + pick % 3, toGo = kind == 1 ? -(32 - 8 * k) : 32 - 8 * k;
    RestAt(cell, start);
    mdlTazu.CameraPos.y += toGo * SinDeg(start);
    mdlTazu.CameraPos.z += toGo * CosDeg(start);
  } else if (kind <= 4) {
    TurnFrame(cell, start, kind == 4, 1 + pick % 3);
  } else {
    ClimbFrame(cell, start, kind == 5, 1 + pick % 7);
    mdlTazu.PlayerCell = cell;  // the floor the eye has reached
  }
}

int16_t Int16At(const uint8_t* data, size_t size, size_t i) {
  return static_cast<int16_t>(At(data, size, i) | At(data, size, i + 1) << 8);
}

// Sets the whole state from the input; returns the phase.
int SetScene(const uint8_t* data, size_t size) {
  ResetAllState();
  const int16_t size16 = static_cast<int16_t>(10 + 2 * (data[0] % 3));
  HandMaze(3, size16, size16);
  mdlTazu.Difficulty = static_cast<int16_t>(data[0] % 3);
  const Cell cell{static_cast<int16_t>(data[1] & 3), static_cast<int16_t>(data[2] % size16),
                  static_cast<int16_t>(data[3] % size16)};
  mdlTazu.TrapHoleLevel = static_cast<int16_t>((data[1] >> 2) & 1);
  PlaceEye(cell, data[4], data[5]);
  mdlTazu.Score = Int16At(data, size, 6);
  mdlTazu.ElapsedSeconds = static_cast<int16_t>(Int16At(data, size, 8) & 0x7FFF);
  mdlTazu.HintPapers = At(data, size, 10);
  size_t next = kHeader;
  const int player = cell.floor < kTrapRoomFloor ? cell.floor : 0;
  const int order[3] = {player, (player + 1) % 3, (player + 2) % 3};
  for (int f : order) {
    for (int16_t r = 0; r < size16; ++r) {
      for (int16_t c = 0; c < size16; ++c) {
        const uint8_t b = At(data, size, next++);
        uint8_t bits = b & kAllOpen;
        // Never a passage out of the grid.
        if (f == 0) bits &= static_cast<uint8_t>(~kOpenUp);
        if (c == 0) bits &= static_cast<uint8_t>(~kOpenWest);
        if (r == 0) bits &= static_cast<uint8_t>(~kOpenSouth);
        mdlMake.Maze(f, c, r) = bits;
        mdlTazu.Contents(f, c, r) = (b >> 3) % 15;
      }
    }
  }
  mdlTazu.Playing = kTrue;
  return (data[1] >> 3) % 3;
}

void DrawScene(int phase) {
  RenderView();
  UpdateScoreLine();
  UpdatePositionLine();
  if (phase == 0) {
    RedrawBar(mdlTazu.Difficulty);
  } else if (phase == 1) {
    mdlTazu.GoalReached = kTrue;
    Timer();  // draws the results over the view, then the bar
  } else {
    mdlTazu.Playing = kFalse;
    Clear(picBar);
    Timer();  // the title over the view, the menu on the bar
  }
}

// Index of the first pixel outside the palette (or the extra colours), or
// -1. It only reads a surface's own pixels, so it runs without coverage or
// address checks: with them it took a quarter of every run.
__attribute__((no_sanitize("coverage", "address"))) long StrayPixel(const Surface& s,
                                                                    const Palette& p,
                                                                    const Color* extra,
                                                                    int extras) {
  const Color* pixels = s.Pixels.data();
  const size_t count = s.Pixels.size();
  Color known[2] = {pixels[0], pixels[0]};  // the last two colours found good
  bool first = true;
  for (size_t i = 0; i < count; ++i) {
    const Color c = pixels[i];
    if (!first && (c == known[0] || c == known[1])) continue;
    bool ok = p.Has(c);
    for (int k = 0; k < extras && !ok; ++k) ok = c == extra[k];
    if (!ok) return static_cast<long>(i);
    known[1] = known[0];
    known[0] = c;
    first = false;
  }
  return -1;
}

void CheckColors() {
  const Color walls[2] = {static_cast<Color>(WallColor(kTrue)),
                          static_cast<Color>(WallColor(kFalse))};
  const long v = StrayPixel(picMain, fixedView, walls, 2);
  if (v >= 0)
    Fail("view pixel (" + std::to_string(v % 320) + ", " + std::to_string(v / 320) + ") is " +
         Hex(picMain.Pixels[static_cast<size_t>(v)]) + ", a colour the game never draws");
  const long b = StrayPixel(picBar, barColors, nullptr, 0);
  if (b >= 0)
    Fail("bar pixel (" + std::to_string(b % 320) + ", " + std::to_string(b / 320) + ") is " +
         Hex(picBar.Pixels[static_cast<size_t>(b)]) + ", a colour the game never draws");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!OpenGame(&error)) {
    std::fprintf(stderr, "tazu_fuzz_view: cannot open the game: %s\n", error.c_str());
    std::exit(1);
  }
  CheckMasksAreExact();
  BuildPalettes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return -1;
  DrawScene(SetScene(data, size));
  CheckColors();
  // Kept between inputs: a fresh 400 KB copy each time cost page faults.
  static std::vector<Color> view, bar;
  view.assign(picMain.Pixels.begin(), picMain.Pixels.end());
  bar.assign(picBar.Pixels.begin(), picBar.Pixels.end());
  DrawScene(SetScene(data, size));
  if (picMain.Pixels != view) Fail("the view drawn twice differs");
  if (picBar.Pixels != bar) Fail("the bar drawn twice differs");
  ResetAllState();  // frees the scene, for the leak check
  return 0;
}
