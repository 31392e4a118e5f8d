// RenderView on a costly scene, and the backdrop stretch alone for scale.
#include <benchmark/benchmark.h>

#include "platform/platform.h"
#include "render/render.h"
#include "render_scenes.h"
#include "state/state.h"

namespace {

// A Hard 14x14 maze with a third of the inner walls knocked out, an item in
// every other cell, the eye mid-turn at heading 22.5 in the middle.
void CostlyScene() {
  ResetAllState();
  InitRenderSurfaces();
  CarveMaze(14, 2024, 33);
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < 14; ++c)
      for (int16_t r = 0; r < 14; ++r)
        if ((c + r) % 2 == 0) mdlTazu.Contents(f, c, r) = 1 + (c * 3 + r) % 4;
  TurnFrame(Cell{0, 6, 4}, 0, true, 1);
}

void BM_RenderViewCostlyScene(benchmark::State& state) {
  CostlyScene();
  for (auto _ : state) {
    RenderView();
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_RenderViewCostlyScene)->Unit(benchmark::kMicrosecond);

void BM_RenderBackdropAlone(benchmark::State& state) {
  CostlyScene();
  for (auto _ : state) {
    StretchBlt(GetDC(picMain), 0, 0, 320, 320, GetDC(frmMain), 0, 0, 80, 80, SRCCOPY);
    benchmark::DoNotOptimize(picMain.Pixels.data());
  }
}
BENCHMARK(BM_RenderBackdropAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
