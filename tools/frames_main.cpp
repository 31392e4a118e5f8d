// Writes PNG frames of a few real scenes into the directory given as the
// argument, plus the chip sheet and icon enlarged, and every translated
// text on sheets, for looking at.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "platform/png.h"
#include "platform/video.h"
#include "render/render.h"
#include "render_scenes.h"
#include "state/language.h"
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

// A translation with its numbers as wide as the game shows them.
std::string Filled(const char* pattern) {
  return Format(pattern, {"90", "35", "12", "3", "4", "5", "6", "7", "8"});
}

// Every text of a catalogue at each size the game uses, drawn at a whole
// pixel (left) and half a pixel further (right): the two must look alike.
// Also the left half at 3x, in sheets of kSheetRows rows.
void TextSheets(const Catalogue& c) {
  constexpr int kSheetRows = 200, kSheetWidth = 300;
  std::vector<std::pair<std::string, int>> texts;
  for (size_t i = 0; i < c.count; ++i) {
    if (c.entries[i].source[0] == '\0') continue;
    texts.emplace_back(Filled(c.entries[i].text), 12);
  }
  for (const char* big : {"タズウ", "ゴール!!", "遊び方"})
    for (int points : {24, 48}) texts.emplace_back(Tr(big), points);
  Surface s;
  s.Width = 640;
  s.Height = 8;
  for (const auto& t : texts) s.Height += t.second * 96 / 72 + 4;
  s.Pixels.assign(static_cast<size_t>(s.Width) * s.Height, 0x000000);
  int y = 4;
  for (const auto& [text, points] : texts) {
    SetFontSize(s, points);
    for (float x : {4.0f, 324.5f}) {
      SetTextPos(s, x, static_cast<float>(y));
      Print(s, text, false);
    }
    y += points * 96 / 72 + 4;
  }
  const std::string code = c.code;
  Save("texts-" + code, s.Pixels, s.Width, s.Height);
  for (int top = 0, n = 1; top < s.Height; top += kSheetRows, ++n) {
    const int rows = std::min(kSheetRows, s.Height - top);
    std::vector<Color> part;
    for (int yy = top; yy < top + rows; ++yy)
      for (int xx = 0; xx < kSheetWidth; ++xx) part.push_back(s.Get(xx, yy));
    Save("texts-" + code + "-x3-" + std::to_string(n), Enlarge(part, kSheetWidth, rows, 3),
         kSheetWidth * 3, rows * 3);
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
  ForEachScene(Frame);
  for (size_t i = 0; i < kCatalogueCount; ++i) {
    SetLanguage(kCatalogues[i].code);
    std::string error;
    if (!UseTextFace(TextFace::Latin, &error)) {
      std::fprintf(stderr, "tazu-frames: %s\n", error.c_str());
      ++failures;
      continue;
    }
    TextSheets(kCatalogues[i]);
  }
  return failures == 0 ? 0 : 1;
}
