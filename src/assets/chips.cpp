// The 96x48 chip sheet: four 24x24 chips, masks above (black where opaque),
// pictures below (black wherever the mask is white).
#include <array>
#include <cstdint>

#include "assets/assets.h"

namespace {

// Red is the low byte, so yellow, red plus green, is 0x00FFFF.
constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr Color kLightGrey = 0xC0C0C0, kGrey = 0x808080, kOlive = 0x008080;

// White columns of the chest's mask, inclusive spans; {-1, -1} for none.
struct Span {
  // The default matches no column, since ChestOpaque turns negative x away before it looks at the
  // spans.
  int from = -1, to = -1;
};
constexpr std::array<std::array<Span, 2>, 24> kChestWhite = {{
    {{{0, 4}, {21, 23}}},
    {{{0, 3}, {22, 23}}},
    {{{0, 2}, {22, 23}}},
    {{{0, 1}, {23, 23}}},
    {{{0, 1}, {23, 23}}},
    {{{0, 0}, {}}},
    {{{0, 0}, {}}},
    {{{0, 0}, {}}},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},  // rows 8-19
    {{{23, 23}, {}}},
    {{{22, 23}, {}}},
    {{{20, 23}, {}}},
    {{{19, 23}, {}}},
}};

// Points off the chip count as transparent, so ChestColor can ask about the neighbours of column 0
// and row 0 without a bounds check of its own.
bool ChestOpaque(int x, int y) {
  if (x < 0 || x > 23 || y < 0 || y > 23) return false;
  for (const Span& s : kChestWhite[static_cast<size_t>(y)])
    if (x >= s.from && x <= s.to) return false;
  return true;
}

bool Keyhole(int x, int y) {
  if (y == 14 || y == 15) return x >= 8 && x <= 11;
  if (y == 16 || y == 17) return x >= 9 && x <= 10;
  return false;
}

// The front spans columns 0-19; columns 20-23 show the right side.
Color ChestColor(int x, int y) {
  if (!ChestOpaque(x, y)) return kBlack;
  // The keyhole is black like the transparent pixels, but its mask is opaque, so it shows as black
  // and not as the background.
  if (Keyhole(x, y)) return kBlack;
  if (y == 11) return x >= 20 ? kGrey : kOlive;  // the line between lid and body
  if (x >= 20) return y < 11 ? kOlive : kGrey;
  if (y < 11) {
    // The lid's outline follows the mask's slanted left side: a pixel is edge when its left or
    // upper neighbour is transparent. In row 3 the mask is opaque from column 2, so (2, 3) is
    // yellow and (3, 3) light grey.
    const bool edge = x == 19 || y == 10 || !ChestOpaque(x - 1, y) || !ChestOpaque(x, y - 1);
    return edge ? kYellow : kLightGrey;
  }
  // Below the lid the left side is straight, so fixed columns are enough here.
  const bool edge = x == 0 || x == 19 || y == 23;
  return edge ? kYellow : kLightGrey;
}

// The tiles' glyphs, 11x11 single pixels over the interior (6..16, 6..16).
using Glyph = std::array<const char*, 11>;
constexpr Glyph kShi = {
    "..#######..", "...........", "###########", ".....#.....", ".....#.....", "..#..#..#..",
    "..#..#..#..", ".#...#...#.", "#....#....#", ".....#.....", "....##.....",
};
constexpr Glyph kTen = {
    ".....#.....", ".....####..", ".....#.....", "..#######..", "..#.....#..", "..#.....#..",
    "..#.....#..", "..#######..", "...........", ".#.#..#..#.", "#...#..#..#",
};
constexpr Glyph kIn = {
    "...##......", ".##...#####", ".#....#...#", ".#....#...#", ".####.#...#", ".#....#...#",
    ".#....#.##.", ".####.#....", "......#....", "......#....", "......#....",
};

// TileColor indexes the glyphs without a bounds check, so the width is proved while compiling. A
// row left out would be a null pointer, which cannot be read in a constant expression and so fails
// the build too.
constexpr bool ElevenWide(const Glyph& g) {
  for (const char* row : g) {
    int n = 0;
    while (row[n] != '\0') ++n;
    if (n != 11) return false;
  }
  return true;
}
static_assert(ElevenWide(kShi) && ElevenWide(kTen) && ElevenWide(kIn));

struct Tile {
  Color face, shadow;
  const Glyph* glyph;
};
// The order is the order on the sheet: entry t becomes chip t + 1, after the chest.
constexpr std::array<Tile, 3> kTiles = {{
    {0xFF0000, 0x800000, &kShi},  // blue, 示
    {0x00FF00, 0x008000, &kTen},  // green, 点
    {0x0000FF, 0x000080, &kIn},   // red, 印
}};

bool InFace(int x, int y) { return x >= 5 && x <= 17 && y >= 5 && y <= 17; }
// The part of the face, moved two pixels right and down, that the face itself does not cover. The
// two never overlap.
bool InShadow(int x, int y) {
  return (x >= 18 && x <= 19 && y >= 7 && y <= 19) || (y >= 18 && y <= 19 && x >= 7 && x <= 19);
}

bool TileOpaque(int x, int y) { return InFace(x, y) || InShadow(x, y); }

Color TileColor(const Tile& t, int x, int y) {
  if (InShadow(x, y)) return t.shadow;
  if (!InFace(x, y)) return kBlack;
  // The white border takes columns and rows 5 and 17, which leaves 6 to 16, so both glyph indexes
  // below stay within 0 to 10. At (11, 6) kShi is read at row 0, column 5, a '#', and gives
  // yellow.
  if (x == 5 || x == 17 || y == 5 || y == 17) return kWhite;
  const char mark = (*t.glyph)[static_cast<size_t>(y - 6)][x - 6];
  return mark == '#' ? kYellow : t.face;
}

// Writes one pixel of the mask and its partner 24 rows lower. Chip 2 at (3, 5) is column 51: index
// 531 for the mask, 2835 for the picture. The picture is forced to black where the mask is white,
// so that an OR adds nothing there.
void PutChip(std::vector<Color>& sheet, int chip, int x, int y, bool opaque, Color picture) {
  const size_t column = size_t{24} * static_cast<size_t>(chip) + static_cast<size_t>(x);
  sheet[static_cast<size_t>(y) * 96 + column] = opaque ? kBlack : kWhite;
  sheet[static_cast<size_t>(y + 24) * 96 + column] = opaque ? picture : kBlack;
}

}  // namespace

std::vector<Color> ChipSheetPixels() {
  std::vector<Color> sheet(size_t{96} * 48, kBlack);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      PutChip(sheet, 0, x, y, ChestOpaque(x, y), ChestColor(x, y));
      for (int t = 0; t < 3; ++t)
        PutChip(sheet, t + 1, x, y, TileOpaque(x, y), TileColor(kTiles[t], x, y));
    }
  }
  return sheet;
}
