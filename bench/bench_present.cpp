// Costs of putting a frame into the window's pixels: the rows that changed
// and the converted, scaled copy of the view, per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/video.h"
#include "platform/window.h"

namespace {

Surface View() {
  Surface s;
  s.Width = s.Height = 320;
  s.Pixels.resize(size_t{320} * 320);
  for (size_t i = 0; i < s.Pixels.size(); ++i) s.Pixels[i] = static_cast<Color>(i * 2654435761u);
  return s;
}

// The whole view into an X11 window (0x00RRGGBB) at scale 1 to 3.
void BM_ShowView(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const Surface view = View();
  PixelTarget t;
  t.width = t.pitch = 320 * scale;
  t.height = 400 * scale;
  std::vector<uint32_t> pixels(static_cast<size_t>(t.pitch) * t.height);
  t.pixels = pixels.data();
  const PictureFit fit = FitPicture(t.width, t.height);
  for (auto _ : state) {
    ShowRows(view, {0, 320}, 0, fit, t);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ShowView)->Arg(1)->Arg(2)->Arg(3);

// Finding the changed rows when every row changed, and when none did.
void BM_ChangedRows(benchmark::State& state) {
  Surface view = View();
  std::vector<Color> shown = view.Pixels;
  const bool all = state.range(0) != 0;
  for (auto _ : state) {
    if (all) view.Pixels[0] = shown[0] ^ 1;
    if (all) view.Pixels.back() = shown.back() ^ 1;
    benchmark::DoNotOptimize(ChangedRows(view, &shown));
  }
}
BENCHMARK(BM_ChangedRows)->Arg(1)->Arg(0);

}  // namespace
