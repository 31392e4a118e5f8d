// The 80x80 backdrop: one colour per row, olive at the top through grey at
// the horizon to pale yellow at the bottom.
#include <array>
#include <cstdint>

#include "assets/assets.h"

namespace {

// Indexed by the row itself, for rows 0 to 32. Red and green stay at 127 there, so the rising blue
// alone turns olive into grey.
constexpr std::array<uint8_t, 33> kUpperBlue = {0,  0,  0,  15, 15, 16, 16, 31,  31,  32,  32,
                                                47, 47, 47, 48, 48, 63, 63, 64,  64,  79,  79,
                                                80, 80, 80, 95, 95, 96, 96, 111, 111, 112, 112};
// This table and the next are indexed by row - 46, for rows 46 to 79.
constexpr std::array<uint8_t, 34> kLowerRed = {
    128, 128, 128, 143, 143, 144, 144, 159, 159, 160, 160, 175, 175, 175, 176, 176, 191,
    191, 192, 192, 207, 207, 208, 208, 208, 223, 223, 224, 224, 239, 239, 240, 240, 255};
constexpr std::array<uint8_t, 34> kLowerGreen = {
    128, 135, 136, 143, 144, 151, 152, 152, 159, 160, 167, 168, 175, 176, 183, 184, 191,
    192, 192, 199, 200, 207, 208, 215, 216, 223, 224, 231, 232, 239, 239, 240, 247, 248};

constexpr Color Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// The row must be below 80, because 46 + 34 entries end there. Rows 33 to 45 are flat grey. Row 0
// gives (127, 127, 0), stored as 0x007F7F; row 79 reads entry 33 of both lower tables and gives
// (255, 248, 127), stored as 0x7FF8FF.
Color RowColor(size_t row) {
  if (row < kUpperBlue.size()) return Rgb(127, 127, kUpperBlue[row]);
  if (row < 46) return Rgb(127, 127, 127);
  return Rgb(kLowerRed[row - 46], kLowerGreen[row - 46], 127);
}

}  // namespace

std::vector<Color> BackdropPixels() {
  std::vector<Color> pixels(size_t{80} * 80);
  for (size_t y = 0; y < 80; ++y)
    for (size_t x = 0; x < 80; ++x) pixels[y * 80 + x] = RowColor(y);
  return pixels;
}
