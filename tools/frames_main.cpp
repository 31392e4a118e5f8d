// Writes PNG frames of a few real scenes into the directory given as the
// argument, plus the chip sheet and icon enlarged, for looking at.
#include <cstdio>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/png.h"
#include "platform/video.h"
#include "render/render.h"
#include "render_scenes.h"
#include "state/state.h"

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
  const size_t wide = static_cast<size_t>(w) * static_cast<size_t>(k);
  std::vector<Color> out(wide * static_cast<size_t>(h) * static_cast<size_t>(k));
  for (int y = 0; y < h * k; ++y)
    for (int x = 0; x < w * k; ++x)
      out[static_cast<size_t>(y) * wide + static_cast<size_t>(x)] =
          src[static_cast<size_t>(y / k) * w + x / k];
  return out;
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
  ForEachScene(Frame);
  return failures == 0 ? 0 : 1;
}
