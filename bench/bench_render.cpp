// RenderView on a costly scene, and the backdrop stretch alone for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/video.h"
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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The two above, timed one after the other in every iteration so that both
// meet the same load; "ratio" is the view's median over the backdrop's.
void BM_RenderViewOverBackdrop(benchmark::State& state) {
  CostlyScene();
  using Clock = std::chrono::steady_clock;
  std::vector<double> view, backdrop;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    RenderView();
    benchmark::DoNotOptimize(picMain.Pixels.data());
    const auto t1 = Clock::now();
    StretchBlt(GetDC(picMain), 0, 0, 320, 320, GetDC(frmMain), 0, 0, 80, 80, SRCCOPY);
    benchmark::DoNotOptimize(picMain.Pixels.data());
    const auto t2 = Clock::now();
    view.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    backdrop.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  state.counters["view_us"] = Median(view);
  state.counters["backdrop_us"] = Median(backdrop);
  state.counters["ratio"] = Median(view) / Median(backdrop);
}
BENCHMARK(BM_RenderViewOverBackdrop)->Unit(benchmark::kMicrosecond);

}  // namespace
