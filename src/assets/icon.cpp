// The 32x32 16-colour icon: a small character seen from the side, facing
// left, on a transparent background.
#include <array>
#include <cstdint>

#include "assets/assets.h"

namespace {

// '.' transparent; the rest are colours of the standard 16-colour palette.
constexpr std::array<const char*, 32> kFigure = {
    "................................",  //
    "............OOOOOO..............",  //
    "..........OOYYYYYYOO............",  //
    ".........OYYYYYYYYYYO...........",  //
    "........OYYYYYYYYYYYYO..........",  //
    ".......OYYYYYYYYYYYYYYO.........",  //
    ".......OYYYYYYYYYYYYYYO.........",  //
    "......OYYYOOOOOOOYYYYYYO........",  //
    "......OYYOWWWWWWWOYYYYYO........",  //
    "......OYOWWWWWWWWWOYYYYO........",  //
    ".......OWWWWWWWWWWOYYYO.........",  //
    "......OWBBWWWWWWWWWOYO..........",  //
    ".....OWWBBWWWWWWWWWWO...........",  //
    "....OWWWWWWWWWWWWWWWO...........",  //
    ".....OWWWWWWWWWWWWWO............",  //
    "......RRWWWWWWWWWWWO............",  //
    ".......OWWWWWWWWWWO.............",  //
    "........OOOWWWWWOO..............",  //
    ".......OOYYOOOOOYYOO............",  //
    "......OYYYYYYYYYYYYYO...........",  //
    ".....OYYYYYYYYYYYYYYYO..........",  //
    ".....OYYOYYYYYYYYYYYYO..........",  //
    ".....OYYOYYYYYYYYYYYYO..........",  //
    ".....OWWOYYYYYYYYYYYYO..........",  //
    "......OOOOOOOOOOOOOOO...........",  //
    ".......LLLLLLLLGGGGG............",  //
    ".......LLLLLLLLGGGGG............",  //
    ".......LLLLL...GGGGG............",  //
    ".......LLLLL...GGGGG............",  //
    ".......LLLLL...GGGGG............",  //
    "...NNNNNNNN..NNNNNNN............",  //
    "...NNNNNNNN..NNNNNNN............",  //
};

// The array type fixes the number of rows but not their width, and IconPixels reads 32 characters
// from each without looking for the end. A shorter row would be read past its terminator, a longer
// one cut off, so both stop the build at the assertion below. A row left out is a null pointer and
// fails there as well.
constexpr bool ThirtyTwoWide() {
  for (const char* row : kFigure) {
    int n = 0;
    while (row[n] != '\0') ++n;
    if (n != 32) return false;
  }
  return true;
}
static_assert(ThirtyTwoWide());

// 0xAABBGGRR, opaque; 0 for transparent.
uint32_t PaletteColor(char c) {
  // The top byte is alpha, then come blue, green and red. Yellow is therefore 0xFF00FFFF, with no
  // blue, and blue is 0xFFFF0000.
  switch (c) {
    case 'Y': return 0xFF00FFFF;  // yellow
    case 'O': return 0xFF008080;  // olive
    case 'W': return 0xFFFFFFFF;  // white
    case 'B': return 0xFFFF0000;  // blue
    case 'R': return 0xFF0000FF;  // red
    case 'L': return 0xFFC0C0C0;  // light grey
    case 'G': return 0xFF808080;  // grey
    case 'N': return 0xFF008000;  // green
    // This takes '.' and also any letter without a case, so a new colour in the figure needs its
    // case here or its pixels turn transparent.
    default: return 0;
  }
}

}  // namespace

// The figure's row and column are the pixel's y and x, with no flip. Row 1 has its first 'O' at
// column 12, so pixel 1 * 32 + 12 = 44 becomes 0xFF008080.
std::vector<uint32_t> IconPixels() {
  std::vector<uint32_t> pixels(size_t{32} * 32);
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) pixels[y * 32 + x] = PaletteColor(kFigure[y][x]);
  return pixels;
}
