// The built-in images, pixel for pixel where their shapes are fixed.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "assets/assets.h"
#include "icon_sizes.h"
#include "platform/video.h"
#include "render_scenes.h"

namespace {

// Checks the generated images against shapes, colours and sizes written out by hand. The tests on
// backdrop, chip sheet and icon call the pixel builders directly, while the two on icon sizes and
// the icon file take the 32 by 32 icon as their reference and compare each derived image with it.
// The last test checks that the same backdrop and sheet reach the drawing surfaces. Images are
// flat row-major vectors, so pixel (x, y) is at y * width + x.
constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF;

// Red sits in the lowest byte, so 0x0000FF is pure red and kYellow is red plus green. The icon's
// pixels use the same order with alpha in the top byte.
Color Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

TEST(Assets, BackdropRowsAreUniformWithTheListedValues) {
  const int blue[33] = {0,  0,  0,  15, 15, 16, 16, 31, 31, 32, 32, 47, 47,  47,  48,  48, 63,
                        63, 64, 64, 79, 79, 80, 80, 80, 95, 95, 96, 96, 111, 111, 112, 112};
  const int red[34] = {128, 128, 128, 143, 143, 144, 144, 159, 159, 160, 160, 175,
                       175, 175, 176, 176, 191, 191, 192, 192, 207, 207, 208, 208,
                       208, 223, 223, 224, 224, 239, 239, 240, 240, 255};
  const int green[34] = {128, 135, 136, 143, 144, 151, 152, 152, 159, 160, 167, 168,
                         175, 176, 183, 184, 191, 192, 192, 199, 200, 207, 208, 215,
                         216, 223, 224, 231, 232, 239, 239, 240, 247, 248};
  const std::vector<Color> image = BackdropPixels();
  ASSERT_EQ(image.size(), 80u * 80u);
  for (int y = 0; y < 80; ++y) {
    // Rows 33 to 45 match neither condition below and keep this grey. Row 50, for example, takes
    // red[4] and green[4], giving (143, 144, 127).
    Color expected = Rgb(127, 127, 127);
    if (y <= 32) expected = Rgb(127, 127, static_cast<uint32_t>(blue[y]));
    if (y >= 46)
      expected = Rgb(static_cast<uint32_t>(red[y - 46]), static_cast<uint32_t>(green[y - 46]), 127);
    for (int x = 0; x < 80; ++x) ASSERT_EQ(image[static_cast<size_t>(y) * 80 + x], expected) << y;
  }
}

// The sheet is 96 pixels wide: four chips of 24 by 24 side by side, masks in the top 24 rows and
// pictures in the 24 below. Accessors index without bounds checks, so chip must be 0 to 3 and x
// and y 0 to 23. Picture(2, 5, 5) reads row 29, column 53.
class ChipSheet : public ::testing::Test {
 protected:
  std::vector<Color> sheet = ChipSheetPixels();
  Color Mask(int chip, int x, int y) const {
    return sheet[static_cast<size_t>(y) * 96 + static_cast<size_t>(24 * chip + x)];
  }
  Color Picture(int chip, int x, int y) const { return Mask(chip, x, y + 24); }
};

TEST_F(ChipSheet, ChestMaskIsBlackButForItsRoundedCorners) {
  // White columns per row, inclusive; -1 for none.
  const std::array<std::array<int, 4>, 24> white = {{
      {0, 4, 21, 23},   {0, 3, 22, 23},   {0, 2, 22, 23},   {0, 1, 23, 23},   {0, 1, 23, 23},
      {0, 0, -1, -1},   {0, 0, -1, -1},   {0, 0, -1, -1},   {-1, -1, -1, -1}, {-1, -1, -1, -1},
      {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
      {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
      {23, 23, -1, -1}, {22, 23, -1, -1}, {20, 23, -1, -1}, {19, 23, -1, -1},
  }};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const auto& w = white[static_cast<size_t>(y)];
      // A -1, -1 span matches nothing because x starts at 0. In the top row x = 4 is white, x = 5
      // to 20 black and x = 21 white again.
      const bool isWhite = (x >= w[0] && x <= w[1]) || (x >= w[2] && x <= w[3]);
      ASSERT_EQ(Mask(0, x, y), isWhite ? kWhite : kBlack) << x << "," << y;
    }
}

TEST_F(ChipSheet, ChestColoursAndKeyhole) {
  std::set<Color> colours;
  // Only pixels under the black part of the mask count, as that is the chest's own shape.
  // Comparing whole sets fails on a missing colour as well as on an extra one.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (Mask(0, x, y) == kBlack) colours.insert(Picture(0, x, y));
  EXPECT_EQ(colours, (std::set<Color>{kBlack, kYellow, 0xC0C0C0, 0x808080, 0x008080}));
  for (int y = 14; y < 18; ++y)
    for (int x = 0; x < 20; ++x) {
      // The keyhole is four columns wide for two rows, then two wide for two rows. Within columns
      // 0 to 19 of these rows nothing else may be black.
      const bool hole = y < 16 ? (x >= 8 && x <= 11) : (x >= 9 && x <= 10);
      EXPECT_EQ(Picture(0, x, y) == kBlack, hole) << x << "," << y;
    }
  EXPECT_EQ(Picture(0, 0, 15), kYellow);     // left edge of the body
  EXPECT_EQ(Picture(0, 19, 15), kYellow);    // right edge of the front
  EXPECT_EQ(Picture(0, 10, 23), kYellow);    // bottom
  EXPECT_EQ(Picture(0, 5, 11), 0x008080u);   // olive line between lid and body
  EXPECT_EQ(Picture(0, 22, 11), 0x808080u);  // with a grey end
}

TEST_F(ChipSheet, TilesShareOneShapeAndMask) {
  struct Tile {
    int chip;
    Color face, shadow;
  } tiles[] = {{1, 0xFF0000, 0x800000}, {2, 0x00FF00, 0x008000}, {3, 0x0000FF, 0x000080}};
  for (const Tile& t : tiles) {
    int glyphPixels = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        // The face is a 13 by 13 square, and the shadow is the part of that square, moved two
        // right and two down, that the face leaves uncovered.
        const bool face = x >= 5 && x <= 17 && y >= 5 && y <= 17;
        const bool shadow =
            (x >= 18 && x <= 19 && y >= 7 && y <= 19) || (y >= 18 && y <= 19 && x >= 7 && x <= 19);
        // The same outline given as row spans; the first assertion below makes the two
        // descriptions agree before either is used on the image.
        const bool opaque = (y >= 5 && y <= 6 && x >= 5 && x <= 17) ||
                            (y >= 7 && y <= 17 && x >= 5 && x <= 19) ||
                            (y >= 18 && y <= 19 && x >= 7 && x <= 19);
        ASSERT_EQ(opaque, face || shadow);
        ASSERT_EQ(Mask(t.chip, x, y), opaque ? kBlack : kWhite) << t.chip << " " << x << "," << y;
        const Color p = Picture(t.chip, x, y);
        // The order of these cases matters. Shadow pixel (18, 17) also has y == 17, so testing the
        // border first would expect white there. Outside the shape the picture must be black,
        // where the mask is white.
        if (!opaque) ASSERT_EQ(p, kBlack);
        else if (shadow) ASSERT_EQ(p, t.shadow);
        else if (x == 5 || x == 17 || y == 5 || y == 17) ASSERT_EQ(p, kWhite);
        else if (p == kYellow) ++glyphPixels;
        else ASSERT_EQ(p, t.face) << t.chip << " " << x << "," << y;
      }
    // The glyph's exact shape is left open; it only has to show enough yellow inside the border.
    EXPECT_GE(glyphPixels, 20) << t.chip;
  }
}

TEST(Assets, IconIsAFigureOnATransparentBackground) {
  const std::vector<uint32_t> icon = IconPixels();
  ASSERT_EQ(icon.size(), 32u * 32u);
  const std::set<uint32_t> palette = {0xFF00FFFF, 0xFF008080, 0xFFFFFFFF, 0xFFFF0000,
                                      0xFF0000FF, 0xFFC0C0C0, 0xFF808080, 0xFF008000};
  std::set<uint32_t> used;
  int opaque = 0;
  for (uint32_t p : icon) {
    // Zero is the one transparent value allowed; a partly transparent pixel would fail the palette
    // check.
    if (p == 0) continue;
    ASSERT_TRUE(palette.count(p)) << std::hex << p;
    used.insert(p);
    ++opaque;
  }
  EXPECT_EQ(used, palette);
  // Loose bounds out of 1024 pixels, so the figure can be redrawn a little without touching this
  // test.
  EXPECT_GT(opaque, 250);
  EXPECT_LT(opaque, 700);
  for (int k : {0, 31, 32 * 31, 32 * 32 - 1}) EXPECT_EQ(icon[static_cast<size_t>(k)], 0u);
  // Hair at the top, shoes on the bottom rows.
  EXPECT_EQ(icon[2 * 32 + 14], 0xFF00FFFFu);
  EXPECT_EQ(icon[31 * 32 + 5], 0xFF008000u);
}

// The installed icons: no colour the icon lacks (no blur); at whole
// multiples every icon pixel an exact square; the small ones keep the
// blue eye, the red mouth and the outline round the hair.
TEST(Assets, IconSizesStayCrisp) {
  const std::vector<uint32_t> icon = IconPixels();
  const std::set<uint32_t> colours(icon.begin(), icon.end());
  for (int size : kIconSizes) {
    const std::vector<uint32_t> at = IconAtSize(icon, size);
    ASSERT_EQ(at.size(), static_cast<size_t>(size) * size) << size;
    std::set<uint32_t> used(at.begin(), at.end());
    for (uint32_t p : used) EXPECT_TRUE(colours.count(p)) << size << ": " << std::hex << p;
    // With k = 2, columns 0 and 1 both read icon column 0, and likewise for rows. Other sizes
    // cannot map evenly, so only the survival of key colours is checked.
    if (size % 32 == 0) {
      const int k = size / 32;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          ASSERT_EQ(at[static_cast<size_t>(y) * size + x],
                    icon[static_cast<size_t>(y / k) * 32 + x / k])
              << size << " at " << x << "," << y;
    } else {
      for (uint32_t c : {0xFFFF0000u, 0xFF0000FFu, 0xFF008080u, 0xFF00FFFFu, 0u})
        EXPECT_TRUE(used.count(c)) << size << " lost " << std::hex << c;
    }
  }
  // A source that is not 32 by 32 gives an empty result.
  EXPECT_TRUE(IconAtSize(std::vector<uint32_t>(10), 16).empty());
}

// The Windows icon file: one entry a size, each image read back (bottom-up
// BGRA rows, then the mask) is that size's icon, the mask set exactly where
// it is transparent.
TEST(Assets, IcoFileHoldsEverySize) {
  const std::vector<uint32_t> icon = IconPixels();
  const std::vector<uint8_t> ico = IcoFile(icon);
  // Little-endian reads through at(), which throws on a file that is too short instead of reading
  // past its end.
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(ico.at(at) | ico.at(at + 1) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  const size_t count = sizeof kIconSizes / sizeof kIconSizes[0];
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(u16(0), 0u);
  EXPECT_EQ(u16(2), 1u);
  ASSERT_EQ(u16(4), count);
  // Images must follow the 6-byte header and the 16-byte entries without gaps; end tracks where
  // the next one has to start.
  size_t end = 6 + 16 * count;
  for (size_t i = 0; i < count; ++i) {
    const int size = kIconSizes[i];
    const size_t entry = 6 + 16 * i;
    // The width field is one byte, so 256 is stored as 0.
    EXPECT_EQ(ico.at(entry), size & 0xFF) << size;
    EXPECT_EQ(u16(entry + 6), 32u);
    const size_t bytes = u32(entry + 8), at = u32(entry + 12);
    EXPECT_EQ(at, end) << size;
    end = at + bytes;
    ASSERT_LE(end, ico.size());
    EXPECT_EQ(u32(at + 4), static_cast<uint32_t>(size));
    // The height in the image header counts colour rows and mask rows together, hence twice the
    // size.
    EXPECT_EQ(u32(at + 8), static_cast<uint32_t>(2 * size));
    const std::vector<uint32_t> want = IconAtSize(icon, size);
    const size_t mask = at + 40 + static_cast<size_t>(size) * size * 4;
    // Mask rows hold one bit a pixel, padded to four bytes: a width of 48 needs 6 bytes and takes
    // 8.
    const size_t maskRow = (static_cast<size_t>(size) + 31) / 32 * 4;
    ASSERT_EQ(bytes, 40 + static_cast<size_t>(size) * size * 4 + maskRow * size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const size_t row = static_cast<size_t>(size - 1 - y);
        const size_t px = at + 40 + (row * size + x) * 4;
        // Swaps blue and red from the file's order back to that of the icon's pixels.
        const uint32_t got = ico[px + 2] | ico[px + 1] << 8 | ico[px] << 16 |
                             static_cast<uint32_t>(ico[px + 3]) << 24;
        const uint32_t w = want[static_cast<size_t>(y) * size + x];
        ASSERT_EQ(got, w) << size << " at " << x << "," << y;
        // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of the row's second byte.
        const bool clear = (ico[mask + row * maskRow + x / 8] & (0x80 >> (x % 8))) != 0;
        ASSERT_EQ(clear, (w >> 24) == 0) << size << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(end, ico.size());
}

TEST(Assets, LoadAssetsPlacesTheBackdropAndTheSheet) {
  // Has to come first, since the surfaces are read straight after it. The expected pixels come
  // from the builders, so this covers placement at (0, 0), not content.
  InitRenderSurfaces();
  const std::vector<Color> backdrop = BackdropPixels(), sheet = ChipSheetPixels();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(frmMain.Get(x, y), backdrop[static_cast<size_t>(y) * 80 + x]);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x)
      ASSERT_EQ(picChip.Get(x, y), sheet[static_cast<size_t>(y) * 96 + x]);
}

}  // namespace
