// Drawing costs of the platform layer on the view surface.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/video.h"

namespace {

// Each benchmark calls this before its loop, so set-up stays out of the timed part. The static
// flag lets the first call do the work and later ones return at once. A failure is printed once
// and not tried again.
void Init() {
  static bool done = false;
  if (done) return;
  std::string error;
  if (!InitPlatform(&error)) std::fprintf(stderr, "tazu_bench: %s\n", error.c_str());
  done = true;
}

// The region and the brush are made and deleted on every call, so their cost is part of what is
// timed and none pile up over the iterations.
void FillPolygon(Surface& s, const PointI (&pts)[4], Color c) {
  Region rgn = CreatePolygonRgn(pts, 4, ALTERNATE);
  Brush brush = CreateSolidBrush(c);
  FillRgn(GetDC(s), rgn, brush);
  DeleteObject(rgn);
  DeleteObject(brush);
}

void BM_FillFullViewQuad(benchmark::State& state) {
  Init();
  // All four corners lie just outside 320x320, so every side needs clipping. The slanted edges
  // leave only slivers uncovered at the top right and bottom left.
  const PointI pts[4] = {{-3, -5}, {330, 2}, {321, 325}, {-9, 318}};
  for (auto _ : state) {
    FillPolygon(picMain, pts, 0x0000FF);
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_FillFullViewQuad);

// A frame's worth of wall-sized quads, some reaching far off the view.
void BM_Fill700WallQuads(benchmark::State& state) {
  Init();
  for (auto _ : state) {
    for (int k = 0; k < 700; ++k) {
      // Worked out from k alone, so every iteration draws the same quads: x runs from -20 to 279,
      // y from -10 to 269, w from 10 to 69.
      const int x = (k * 37) % 300 - 20, y = (k * 53) % 280 - 10, w = 10 + k % 60;
      // One quad in 50, 14 of the 700, has two corners pushed far out. For k = 50 the corners are
      // (30, 120), (200090, 127), (90, 200160) and (27, 153).
      const int far = k % 50 == 0 ? 200000 : 0;
      const PointI pts[4] = {{x, y}, {x + w + far, y + 7}, {x + w, y + 40 + far}, {x - 3, y + 33}};
      // The unsigned product may wrap; the mask keeps its low 24 bits as the colour. For k = 1
      // that is 0x3779B1.
      FillPolygon(picMain, pts, static_cast<Color>(k * 2654435761u) & 0xFFFFFF);
    }
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_Fill700WallQuads);

void BM_BackdropStretch(benchmark::State& state) {
  Init();
  for (auto _ : state) {
    StretchBlt(GetDC(picMain), 0, 0, 320, 320, GetDC(frmMain), 0, 0, 80, 80, SRCCOPY);
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_BackdropStretch);

void BM_MaskedSprite192(benchmark::State& state) {
  Init();
  for (auto _ : state) {
    // The mask must go first: AND blackens the opaque pixels and keeps the rest, then OR lays the
    // picture into the black. Both stretch 24x24 to 192x192, 8 times each way.
    StretchBlt(GetDC(picMain), 64, 64, 192, 192, GetDC(picChip), 24, 0, 24, 24, SRCAND);
    StretchBlt(GetDC(picMain), 64, 64, 192, 192, GetDC(picChip), 24, 24, 24, 24, SRCPAINT);
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_MaskedSprite192);

void BM_ShadowEllipse(benchmark::State& state) {
  Init();
  for (auto _ : state) {
    Region rgn = CreateEllipticRgnIndirect({96, 284, 224, 292});
    Brush brush = CreateSolidBrush(0xA0C0C0);
    FillRgn(GetDC(picMain), rgn, brush);
    DeleteObject(rgn);
    DeleteObject(brush);
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_ShadowEllipse);

void BM_TextLine12pt(benchmark::State& state) {
  Init();
  const std::string line = "スコア：125点, 時間：1分23秒";
  SetFontSize(picBar, 12);
  for (auto _ : state) {
    const float w = TextWidth(picMain, line);
    SetTextPos(picBar, (320 - w) / 2, 16);
    Print(picBar, line, false);
    benchmark::DoNotOptimize(picBar.Pixels.data());
  }
  // picBar outlives this benchmark, so it is left at size 24 and not 12.
  SetFontSize(picBar, 24);
}
BENCHMARK(BM_TextLine12pt);

}  // namespace
