// Deferred painting leaves out only work that is overpainted: the same
// paints, queued or done at once, give the same pixels.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video.h"
#include "render/render.h"
#include "render_scenes.h"
#include "state/state.h"

namespace {

// Pixels that differ, and the first of them as "(x, y)".
int Differences(const Surface& a, const Surface& b, std::string* first) {
  int n = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (a.Get(x, y) != b.Get(x, y) && n++ == 0) {
        std::ostringstream at;
        at << "(" << x << ", " << y << ")";
        *first = at.str();
      }
  return n;
}

Surface Busy(int width, int height, std::mt19937& rng) {
  Surface s;
  s.Width = width;
  s.Height = height;
  s.BackColor = rng() % 4 == 0 ? static_cast<Color>(rng()) : rng() & 0xFFFFFF;
  s.Pixels.resize(static_cast<size_t>(width) * height);
  // Now and then a high byte, which SRCAND with white must still clear.
  for (Color& c : s.Pixels) c = (rng() % 8 == 0) ? static_cast<Color>(rng()) : rng() & 0xFFFFFF;
  return s;
}

// A sprite sheet of flat runs, as the chips are: black, white and a few colours.
Surface Sheet(std::mt19937& rng) {
  Surface s = Busy(96, 48, rng);
  const Color inks[] = {0x000000, 0xFFFFFF, 0xFFFFFFFF, 0x00FFFF, 0x808080, 0x33CC66, 0x7F00FF00};
  for (size_t i = 0; i < s.Pixels.size(); ++i)
    s.Pixels[i] = (i % 7 == 0 || rng() % 3 == 0) ? inks[rng() % 7] : s.Pixels[i > 0 ? i - 1 : 0];
  return s;
}

int Coordinate(std::mt19937& rng, int size) {
  switch (rng() % 8) {
    case 0: return -static_cast<int>(rng() % 2000);
    case 1: return size + static_cast<int>(rng() % 2000);
    case 2: return static_cast<int>(rng() % 3) - 1 + (rng() % 2 == 0 ? 0 : size);
    default: return static_cast<int>(rng() % static_cast<unsigned>(size + 40)) - 20;
  }
}

// One random paint onto target, the same whether queued or not.
void RandomPaint(std::mt19937 rng, Surface& target, Surface& sheet) {
  const int w = target.Width, h = target.Height;
  switch (rng() % 11) {
    case 0: Clear(target); break;
    case 1:
    case 2:
    case 3: {
      PointI pts[4];
      for (PointI& p : pts) p = PointI{Coordinate(rng, w), Coordinate(rng, h)};
      Region rgn = CreatePolygonRgn(pts, 4, ALTERNATE);
      Brush brush = CreateSolidBrush(rng() & 0xFFFFFF);
      FillRgn(GetDC(target), rgn, brush);
      break;
    }
    case 4: {
      const RectI r{Coordinate(rng, w), Coordinate(rng, h), Coordinate(rng, w), Coordinate(rng, h)};
      FillRgn(GetDC(target), CreateEllipticRgnIndirect(r), CreateSolidBrush(rng() & 0xFFFFFF));
      break;
    }
    case 5:
    case 6: {
      // A mask, then its sprite on the same rectangle, as items are drawn.
      const int size = static_cast<int>(rng() % 300) + 1;
      const int x = Coordinate(rng, w), y = Coordinate(rng, h);
      const int sx = static_cast<int>(rng() % 100) - 2, sw = static_cast<int>(rng() % 30) + 1;
      const int sh = static_cast<int>(rng() % 30) + 1;
      const int maskY = static_cast<int>(rng() % 60) - 6;
      const int spriteY = static_cast<int>(rng() % 60) - 6;
      StretchBlt(GetDC(target), x, y, size, size, GetDC(sheet), sx, maskY, sw, sh, SRCAND);
      StretchBlt(GetDC(target), x, y, size, size, GetDC(sheet), sx, spriteY, sw, sh, SRCPAINT);
      break;
    }
    default: {
      const RasterOp ops[] = {SRCCOPY, SRCAND, SRCPAINT};
      const RasterOp op = ops[rng() % 3];
      const int size = static_cast<int>(rng() % 400) + 1;
      const int dw = rng() % 4 == 0 ? static_cast<int>(rng() % 400) + 1 : size;
      const int sx = static_cast<int>(rng() % 110) - 7, sy = static_cast<int>(rng() % 60) - 6;
      const int sw = static_cast<int>(rng() % 30) + 1, sh = static_cast<int>(rng() % 30) + 1;
      StretchBlt(GetDC(target), Coordinate(rng, w), Coordinate(rng, h), dw, size, GetDC(sheet), sx,
                 sy, sw, sh, op);
      break;
    }
  }
}

TEST(DeferredPaint, RandomPaintsGiveThePixelsOfPaintingAtOnce) {
  const struct {
    int width, height, paints;
  } shapes[] = {{320, 320, 40}, {200, 130, 25}, {64, 64, 60}, {1, 9, 12}, {321, 5, 30}};
  std::mt19937 rng(20240);
  for (const auto& shape : shapes) {
    for (int trial = 0; trial < 150; ++trial) {
      Surface sheet = Sheet(rng);
      Surface now = Busy(shape.width, shape.height, rng);
      Surface later = now;
      std::vector<uint32_t> seeds;
      seeds.reserve(static_cast<size_t>(shape.paints));
      for (int k = 0; k < shape.paints; ++k) seeds.push_back(static_cast<uint32_t>(rng()));
      BeginDeferredPaint(later);
      for (Surface* s : {&now, &later}) {
        for (size_t k = 0; k < seeds.size(); ++k) {
          // Starting from Clear, every pixel's high byte is known to be clear.
          if (k == 0 && trial % 3 == 0) Clear(*s);
          RandomPaint(std::mt19937(seeds[k]), *s, sheet);
          // A copy of the queued surface onto itself needs its pixels at once.
          if (k == seeds.size() / 2) StretchBlt(s, 3, 1, 17, 9, s, 0, 0, 9, 17, SRCCOPY);
        }
      }
      EndDeferredPaint(later);
      std::string first;
      ASSERT_EQ(Differences(now, later, &first), 0)
          << shape.width << "x" << shape.height << " trial " << trial << ", first at " << first;
      ASSERT_EQ(now.Dirty, later.Dirty);
    }
  }
}

// A value with its high byte set, painted after Clear, must still meet the
// white masks painted over it later.
TEST(DeferredPaint, HighBytesStillMeetLaterWhiteMasks) {
  // Chip 0: mask black, sprite with the high byte; chip 1: mask white, sprite black.
  Surface sheet;
  sheet.Width = 48;
  sheet.Height = 48;
  sheet.Pixels.assign(size_t{48} * 48, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      sheet.Pixels[static_cast<size_t>(y) * 48 + x] =
          x < 24 ? (y < 24 ? 0x000000 : 0x7F00FF00) : (y < 24 ? 0x00FFFFFF : 0x000000);
  auto pair = [&sheet](Surface& s, int chip, int at) {
    StretchBlt(&s, at, at, 50, 50, &sheet, 24 * chip, 0, 24, 24, SRCAND);
    StretchBlt(&s, at, at, 50, 50, &sheet, 24 * chip, 24, 24, 24, SRCPAINT);
  };
  using Steps = void (*)(Surface&, decltype(pair)&, Surface&);
  const struct {
    const char* name;
    Steps steps;
  } cases[] = {
      {"pair, then a white pair",
       [](Surface& s, decltype(pair)& p, Surface&) {
         p(s, 0, 10);
         p(s, 1, 30);
       }},
      {"SRCPAINT, then a white SRCAND",
       [](Surface& s, decltype(pair)&, Surface& sh) {
         StretchBlt(&s, 10, 10, 50, 50, &sh, 0, 24, 24, 24, SRCPAINT);
         StretchBlt(&s, 30, 30, 50, 50, &sh, 24, 0, 24, 24, SRCAND);
       }},
      {"SRCCOPY, then a white pair",
       [](Surface& s, decltype(pair)& p, Surface& sh) {
         StretchBlt(&s, 10, 10, 50, 50, &sh, 0, 24, 24, 24, SRCCOPY);
         p(s, 1, 30);
       }},
  };
  for (const auto& c : cases) {
    Surface now;
    now.Width = now.Height = 100;
    now.Pixels.assign(size_t{100} * 100, 0x123456);
    Surface later = now;
    for (Surface* s : {&now, &later}) {
      if (s == &later) BeginDeferredPaint(later);
      Clear(*s);
      c.steps(*s, pair, sheet);
      if (s == &later) EndDeferredPaint(later);
    }
    std::string first;
    EXPECT_EQ(Differences(now, later, &first), 0) << c.name << ", first at " << first;
    EXPECT_EQ(now.Get(50, 50), 0x0000FF00u) << c.name;
  }
}

// The view over many eye positions, queued as RenderView does and painted at once.
TEST(DeferredPaint, ViewsMatchPaintingAtOnce) {
  ResetAllState();
  InitRenderSurfaces();
  CarveMaze(14, 99, 40);
  for (int16_t f = 0; f < 3; ++f)
    for (int16_t c = 0; c < 14; ++c)
      for (int16_t r = 0; r < 14; ++r) mdlTazu.Contents(f, c, r) = (c * 5 + r * 3 + f) % 15;
  int frames = 0;
  std::mt19937 rng(5);
  // Each frame starts from a different scribble, so that nothing of the
  // picture before may show through.
  auto compare = [&frames, &rng](const std::string& what) {
    for (Color& c : picMain.Pixels) c = rng() & 0xFFFFFF;
    AllowDeferredPaint(false);
    RenderView();
    const Surface now = picMain;
    for (Color& c : picMain.Pixels) c = rng() & 0xFFFFFF;
    AllowDeferredPaint(true);
    RenderView();
    std::string first;
    ++frames;
    if (Differences(now, picMain, &first) == 0) return std::string();
    return what + " first at " + first;
  };
  for (int16_t f = 0; f <= 3; ++f)
    for (int16_t c = 0; c < 14; c += 4)
      for (int16_t r = 1; r < 14; r += 4)
        for (float heading : {0.0f, 90.0f, 180.0f, 270.0f})
          for (int frame = 0; frame <= 3; ++frame) {
            const Cell cell{f, c, r};
            if (frame == 0) RestAt(cell, heading);
            else TurnFrame(cell, heading, (c + r) % 2 == 0, frame);
            std::ostringstream where;
            where << f << "," << c << "," << r << " heading " << heading << " frame " << frame;
            ASSERT_EQ(compare(where.str()), "");
          }
  for (bool up : {false, true})
    for (int frame = 1; frame <= 8; ++frame) {
      ClimbFrame(Cell{1, 5, 6}, 180, up, frame);
      std::ostringstream where;
      where << "climb " << (up ? "up" : "down") << " frame " << frame;
      ASSERT_EQ(compare(where.str()), "");
    }
  EXPECT_EQ(frames, 4 * 4 * 4 * 4 * 4 + 16);
  ResetAllState();
}

}  // namespace
