// The platform layer, headless: random source, clock, caption, drawing and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dirs.h"
#include "environment.h"
#include "platform/clock.h"
#include "platform/png.h"
#include "platform/random.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

TEST(PlatformRandom, NeverReachesOneAndSeededRunsRepeat) {
  SetFixedSeed(true, 12345);
  Randomize();
  std::vector<float> first;
  for (int i = 0; i < 200000; ++i) {
    const float r = Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // The form every caller uses must stay inside its range.
    ASSERT_LT(static_cast<int>(std::floor(588.0f * r)), 588);
    if (i < 100) first.push_back(r);
  }
  Randomize();
  for (float expected : first) EXPECT_EQ(Rnd(), expected);
  SetFixedSeed(true, 54321);
  Randomize();
  int same = 0;
  for (float expected : first) same += Rnd() == expected ? 1 : 0;
  EXPECT_LT(same, 5);
}

// A recording names the next maze's seed while a game is under way: that
// must not change the draws the game still makes before its next maze.
TEST(PlatformRandom, NamingTheNextSeedLeavesTheStreamAlone) {
  SetFixedSeed(true, 12345);
  std::vector<float> plain;
  plain.reserve(50);
  for (int i = 0; i < 50; ++i) plain.push_back(Rnd());
  SetFixedSeed(true, 12345);
  SetNextSeed(999);
  for (float expected : plain) EXPECT_EQ(Rnd(), expected);
  Randomize();
  SetFixedSeed(true, 999);
  const float fromNamedSeed = Rnd();
  SetNextSeed(999);
  Randomize();
  EXPECT_EQ(Rnd(), fromNamedSeed);
}

TEST(PlatformRandom, FractionsSpreadOverTheUnitInterval) {
  SetFixedSeed(true, 7);
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) ++buckets[static_cast<int>(std::floor(10.0f * Rnd()))];
  for (int count : buckets) {
    EXPECT_GT(count, 9000);
    EXPECT_LT(count, 11000);
  }
}

int16_t FakeSecond() { return 42; }

TEST(PlatformClock, WallClockSecondAndReplacement) {
  const int16_t s = ClockSecond();
  EXPECT_GE(s, 0);
  EXPECT_LE(s, 59);
  SetClockSource(FakeSecond);
  EXPECT_EQ(ClockSecond(), 42);
  SetClockSource(nullptr);
  EXPECT_LE(ClockSecond(), 59);
}

TEST(PlatformWindow, CaptionRoundTripAndMessageBoxCount) {
  SetCaption("タズウ - Normal (12x12)");
  EXPECT_EQ(Caption(), "タズウ - Normal (12x12)");
  SetCaption("タズウ");
  EXPECT_EQ(Caption(), "タズウ");
  const int before = MessageBoxCount();
  ShowMessageBox("");
  EXPECT_EQ(MessageBoxCount(), before + 1);
}

// The window a frame at a time, as a browser's loop drives it: a step
// before the tick is due does nothing, a step long after it runs one tick
// (a late tick is dropped, never made up), and closing calls Closing, whose
// status the run ends with.
int ticksSeen = 0, closingSaw = -1;
TEST(PlatformWindow, DrivenAFrameAtATime) {
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  GameHandlers h;
  h.Tick = [] { ++ticksSeen; };
  h.Closing = [](int status) {
    closingSaw = status;
    return 7;
  };
  ticksSeen = 0;
  closingSaw = -1;
  // What the asserts on timing may take for granted: the machine did not
  // stall a whole period between two calls.
  using Clock = std::chrono::steady_clock;
  const auto quick = [](Clock::time_point since) {
    return Clock::now() - since < std::chrono::milliseconds(30);
  };
  Clock::time_point t = Clock::now();
  ASSERT_TRUE(OpenWindow(h, {}, 1));
  EXPECT_TRUE(StepWindow());
  if (quick(t)) {
    EXPECT_EQ(ticksSeen, 0);  // not yet due
  }
  wait(UntilTick() + 100);  // two periods and more late
  EXPECT_EQ(UntilTick(), 0);
  ticksSeen = 0;
  t = Clock::now();
  EXPECT_TRUE(StepWindow());
  EXPECT_TRUE(StepWindow());
  // The ticks it was late by are not made up.
  if (quick(t)) {
    EXPECT_EQ(ticksSeen, 1);
  }
  EXPECT_GE(ticksSeen, 1);
  wait(UntilTick());
  RequestClose();
  const int before = ticksSeen;
  EXPECT_FALSE(StepWindow());
  EXPECT_EQ(ticksSeen, before);  // closing, it runs no tick
  EXPECT_EQ(closingSaw, -1);
  EXPECT_EQ(CloseWindow(), 7);
  EXPECT_EQ(closingSaw, 0);

  // An Opened that refuses closes the window again: status 1 to Closing.
  h.Opened = [](GameHandlers*) { return false; };
  EXPECT_FALSE(OpenWindow(h, {}, 1));
  EXPECT_FALSE(StepWindow());
  EXPECT_EQ(CloseWindow(), 7);
  EXPECT_EQ(closingSaw, 1);
  EXPECT_EQ(ticksSeen, before);
}

TEST(PlatformWindow, OpeningScaleFitsTheFramedWindowOnTheScreen) {
  const FrameSize openbox{1, 1, 20, 5}, none{}, thick{8, 8, 48, 8};
  const struct {
    int asked, width, height;
    FrameSize frame;
    int scale;
  } cases[] = {
      {0, 1920, 1080, openbox, 2},  // 800 + 25 of frame in 1080
      {0, 2560, 1440, openbox, 3}, {0, 3840, 2160, openbox, 5},
      {0, 1280, 1024, openbox, 2}, {0, 1024, 768, openbox, 1},
      {0, 1366, 720, openbox, 1},  {0, 1920, 800, none, 2},  // exactly 2x without a frame
      {0, 1920, 800, openbox, 1},                            // the frame tips it
      {0, 1920, 1245, openbox, 3},                           // 1200 + 25 + 20 to spare
      {0, 1920, 1224, openbox, 2},                           // one pixel short of 3x
      {0, 1000, 2000, none, 3},                              // the width decides
      {0, 0, 0, thick, 1},                                   // nothing known: never below 1x
      {0, 200, 300, openbox, 1},                             // a screen smaller than the picture
      {3, 1920, 1080, openbox, 2},                           // asked for more than fits
      {1, 2560, 1440, openbox, 1}, {2, 2560, 1440, openbox, 2},
      {2, 1024, 768, openbox, 1},  {kMaxScale, 100000, 100000, none, kMaxScale},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OpeningScale(c.asked, c.width, c.height, c.frame), c.scale)
        << c.asked << " on " << c.width << "x" << c.height << " with a frame " << c.frame.top;
}

}  // namespace

namespace {

constexpr Color kBlue = 0xFF0000;

Surface Blank(int w, int h, Color back = 0) {
  Surface s;
  s.Width = w;
  s.Height = h;
  s.BackColor = back;
  s.Pixels.assign(static_cast<size_t>(w) * h, back);
  return s;
}

void FillQuad(Surface& s, PointI a, PointI b, PointI c, PointI d, Color colour) {
  const PointI pts[4] = {a, b, c, d};
  Region rgn = CreatePolygonRgn(pts, 4, ALTERNATE);
  Brush brush = CreateSolidBrush(colour);
  FillRgn(GetDC(s), rgn, brush);
  DeleteObject(rgn);
  DeleteObject(brush);
}

int CountColour(const Surface& s, Color c) {
  int n = 0;
  for (Color p : s.Pixels) n += p == c ? 1 : 0;
  return n;
}

class PlatformDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(InitPlatform(&error)) << error;
  }
};

TEST_F(PlatformDrawing, InitialSurfaces) {
  const struct {
    const Surface* s;
    int w, h;
    Color back;
    int points;
  } cases[] = {{&frmMain, 320, 400, 0, 12},
               {&picMain, 320, 320, 0, 12},
               {&picBar, 320, 80, 0x808080, 24},
               {&picChip, 96, 48, 0, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.s->Width, c.w);
    EXPECT_EQ(c.s->Height, c.h);
    EXPECT_EQ(c.s->FontSize, c.points);
    EXPECT_EQ(c.s->ForeColor, 0xFFFFFFu);
    EXPECT_EQ(CountColour(*c.s, c.back), c.w * c.h);
  }
}

TEST_F(PlatformDrawing, SelfCrossingQuadFillsBothLobesOnly) {
  Surface s = Blank(100, 100);
  // A bow tie: the two lobes left and right of the crossing at (50, 50).
  FillQuad(s, {0, 0}, {100, 100}, {100, 0}, {0, 100}, 1);
  EXPECT_EQ(s.Get(10, 50), 1u);
  EXPECT_EQ(s.Get(90, 50), 1u);
  EXPECT_EQ(s.Get(50, 10), 0u);
  EXPECT_EQ(s.Get(50, 90), 0u);
  EXPECT_EQ(CountColour(s, 1), 5000);  // two triangles of 50 x 100 / 2 each
  EXPECT_TRUE(s.Dirty);
}

// Quads that tile a rectangle must cover each pixel of it exactly once.
void ExpectTiling(const std::vector<std::array<PointI, 4>>& quads, int w, int h) {
  std::vector<int> hits(static_cast<size_t>(w) * h, 0);
  for (const auto& q : quads) {
    Surface s = Blank(w, h);
    FillQuad(s, q[0], q[1], q[2], q[3], 1);
    for (size_t i = 0; i < hits.size(); ++i) hits[i] += static_cast<int>(s.Pixels[i]);
  }
  int wrong = 0;
  for (int hit : hits) wrong += hit == 1 ? 0 : 1;
  EXPECT_EQ(wrong, 0);
}

TEST_F(PlatformDrawing, QuadsSharingAnEdgeNeitherOverlapNorLeaveAGap) {
  // Hand-made splits of a 300 x 200 rectangle, slanted shared edges included.
  ExpectTiling(
      {{{{0, 0}, {137, 0}, {61, 200}, {0, 200}}}, {{{137, 0}, {300, 0}, {300, 200}, {61, 200}}}},
      300, 200);
  ExpectTiling(
      {{{{0, 0}, {300, 0}, {300, 77}, {0, 133}}}, {{{0, 133}, {300, 77}, {300, 200}, {0, 200}}}},
      300, 200);
  // Four quads meeting at an inner point, in both orientations.
  const PointI m{151, 89};
  ExpectTiling({{{{0, 0}, {150, 0}, m, {0, 100}}},
                {{{150, 0}, {300, 0}, {300, 100}, m}},
                {{m, {300, 100}, {0, 100}, m}}},
               300, 100);
  ExpectTiling({{{{0, 0}, m, {150, 0}, {0, 0}}},
                {{{0, 0}, {0, 100}, m, {0, 0}}},
                {{{150, 0}, m, {300, 100}, {300, 0}}},
                {{{0, 100}, {300, 100}, m, {0, 100}}}},
               300, 100);
  // Random strips over a fixed seed, edges reaching far off the surface.
  SetFixedSeed(true, 99);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<std::array<PointI, 4>> quads;
    int topX = -2000, bottomX = -3000;
    for (int k = 0; k < 6; ++k) {
      const int nextTop = k == 5 ? 5000 : topX + 1 + static_cast<int>(std::floor(Rnd() * 400));
      const int nextBottom =
          k == 5 ? 6000 : bottomX + 1 + static_cast<int>(std::floor(Rnd() * 700));
      quads.push_back({{{topX, -37}, {nextTop, -37}, {nextBottom, 211}, {bottomX, 211}}});
      topX = nextTop;
      bottomX = nextBottom;
    }
    quads.push_back({{{-5000, -37}, {-2000, -37}, {-3000, 211}, {-5000, 211}}});
    ExpectTiling(quads, 160, 120);
  }
}

TEST_F(PlatformDrawing, HugeAndDegenerateQuadsClip) {
  Surface s = Blank(320, 320);
  FillQuad(s, {-500000, -500000}, {500000, -500000}, {500000, 500000}, {-500000, 500000}, 1);
  EXPECT_EQ(CountColour(s, 1), 320 * 320);

  // Everything left of the diagonal from (0, 0) to (500000, 500000): row y
  // covers exactly the y pixels left of it, the diagonal pixel excluded.
  s = Blank(320, 320);
  FillQuad(s, {0, 0}, {500000, 500000}, {0, 500000}, {0, 0}, 1);
  for (int y : {0, 1, 100, 319}) {
    int row = 0;
    for (int x = 0; x < 320; ++x) row += s.Get(x, y) == 1 ? 1 : 0;
    EXPECT_EQ(row, y) << y;
    if (y > 0) {
      EXPECT_EQ(s.Get(y - 1, y), 1u);
    }
  }

  s = Blank(320, 320);
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  FillQuad(s, {lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, 1);
  EXPECT_EQ(CountColour(s, 1), 320 * 320);
  s = Blank(320, 320);
  FillQuad(s, {lo, hi}, {hi, lo}, {lo, lo}, {hi, hi}, 2);  // crossing at the extremes
  FillQuad(s, {-400000, 160}, {400000, 161}, {123, 500000}, {-7, -500000}, 3);
  const struct {
    PointI a, b, c, d;
  } empty[] = {{{50, 50}, {50, 50}, {50, 50}, {50, 50}},             // a point
               {{10, 10}, {200, 200}, {300, 300}, {10, 10}},         // collinear
               {{-900000, 40}, {900000, 40}, {5, 40}, {6, 40}},      // flat
               {{0, 400}, {320, 400}, {320, 900}, {0, 900}},         // below
               {{-500000, 0}, {-1, 0}, {-1, 320}, {-500000, 320}}};  // left
  Surface e = Blank(320, 320);
  for (const auto& q : empty) FillQuad(e, q.a, q.b, q.c, q.d, 1);
  EXPECT_EQ(CountColour(e, 1), 0);
}

TEST_F(PlatformDrawing, EllipseRegionOfAKnownRectangle) {
  Surface s = Blank(40, 40);
  Region rgn = CreateEllipticRgnIndirect({10, 20, 20, 30});
  Brush brush = CreateSolidBrush(0xA0C0C0);
  FillRgn(GetDC(s), rgn, brush);
  // The circle of radius 5: pixels whose centres lie inside, row by row.
  const int widths[10] = {4, 8, 8, 10, 10, 10, 10, 8, 8, 4};
  int total = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool on = s.Get(x, y) == 0xA0C0C0;
      total += on ? 1 : 0;
      if (on) {
        EXPECT_TRUE(x >= 10 && x < 20 && y >= 20 && y < 30) << x << "," << y;
        EXPECT_EQ(s.Get(29 - x, y), 0xA0C0C0u);  // mirrored left-right
        EXPECT_EQ(s.Get(x, 49 - y), 0xA0C0C0u);  // and top-bottom
      }
    }
  EXPECT_EQ(total, 80);
  for (int r = 0; r < 10; ++r) {
    int row = 0;
    for (int x = 0; x < 40; ++x) row += s.Get(x, 20 + r) == 0xA0C0C0 ? 1 : 0;
    EXPECT_EQ(row, widths[r]) << r;
  }

  // The flat shadow of an item in the player's own cell, wider than tall.
  Surface v = Blank(320, 320);
  FillRgn(GetDC(v), CreateEllipticRgnIndirect({96, 284, 224, 292}), brush);
  int left = 320, right = -1, top = 320, bottom = -1;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x)
      if (v.Get(x, y) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(top, 284);
  EXPECT_EQ(bottom, 291);
  EXPECT_EQ(left + right, 96 + 223);
  EXPECT_GE(left, 96);
  EXPECT_LE(left, 112);
  // Off the surface, inverted or empty rectangles do not crash.
  FillRgn(GetDC(v), CreateEllipticRgnIndirect({-500000, -500000, 500000, 500000}), brush);
  EXPECT_EQ(CountColour(v, 0xA0C0C0), 320 * 320);
  Surface w = Blank(50, 50);
  FillRgn(GetDC(w), CreateEllipticRgnIndirect({40, 40, 10, 10}), brush);
  EXPECT_EQ(w.Get(25, 25), 0xA0C0C0u);
  FillRgn(GetDC(w), CreateEllipticRgnIndirect({INT32_MIN, 0, INT32_MAX, 0}), CreateSolidBrush(1));
  EXPECT_EQ(CountColour(w, 1), 0);
}

TEST_F(PlatformDrawing, BackdropStretchGivesExactBlocks) {
  Surface src = Blank(80, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) src.Pixels[static_cast<size_t>(y) * 80 + x] = Color(x + 256 * y);
  Surface dst = Blank(320, 320, 0xABCDEF);
  StretchBlt(GetDC(dst), 0, 0, 320, 320, GetDC(src), 0, 0, 80, 80, SRCCOPY);
  int wrong = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) wrong += dst.Get(x, y) == Color(x / 4 + 256 * (y / 4)) ? 0 : 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(dst.Dirty);
}

TEST_F(PlatformDrawing, MaskedSpriteChangesOnlyPixelsUnderTheMask) {
  // A chip sheet column: mask on top (black where the sprite is), sprite below.
  Surface chip = Blank(96, 48);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool inSprite = (x - 12) * (x - 12) + (y - 12) * (y - 12) < 100;
      chip.Pixels[static_cast<size_t>(y) * 96 + 24 + x] = inSprite ? 0 : 0xFFFFFF;
      chip.Pixels[static_cast<size_t>(y + 24) * 96 + 24 + x] = inSprite ? 0x33CC66 : 0;
    }
  auto busy = [](int x, int y) { return Color((x * 7919 + y * 104729) & 0xFFFFFF); };
  for (const auto& place : {std::array<int, 3>{64, 64, 192}, std::array<int, 3>{-50, 250, 137}}) {
    Surface view = Blank(320, 320);
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 320; ++x) view.Pixels[static_cast<size_t>(y) * 320 + x] = busy(x, y);
    const int px = place[0], py = place[1], size = place[2];
    StretchBlt(GetDC(view), px, py, size, size, GetDC(chip), 24, 0, 24, 24, SRCAND);
    StretchBlt(GetDC(view), px, py, size, size, GetDC(chip), 24, 24, 24, 24, SRCPAINT);
    int wrong = 0;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 320; ++x) {
        Color expected = busy(x, y);
        if (x >= px && x < px + size && y >= py && y < py + size) {
          const int cx = (x - px) * 24 / size, cy = (y - py) * 24 / size;
          if ((cx - 12) * (cx - 12) + (cy - 12) * (cy - 12) < 100) expected = 0x33CC66;
        }
        wrong += view.Get(x, y) == expected ? 0 : 1;
      }
    EXPECT_EQ(wrong, 0) << px << "," << py;
  }
  // Rectangles reaching outside the source or empty do not read past it.
  Surface view = Blank(320, 320, 5);
  StretchBlt(GetDC(view), 0, 0, 320, 320, GetDC(chip), 90, 40, 24, 24, SRCCOPY);
  EXPECT_EQ(view.Get(319, 319), 5u);  // source (101, 51) lies outside the sheet
  StretchBlt(GetDC(view), 0, 0, 0, 320, GetDC(chip), 0, 0, 24, 24, SRCCOPY);
  StretchBlt(GetDC(view), INT32_MAX - 5, INT32_MIN, 320, 320, GetDC(chip), 0, 0, 24, 24, SRCAND);
}

TEST_F(PlatformDrawing, TextWidthsAtTheThreeSizes) {
  const struct {
    int points;
    float half, full;
  } cases[] = {{12, 8, 16}, {24, 16, 32}, {48, 32, 64}};
  Surface& s = picMain;
  for (const auto& c : cases) {
    SetFontSize(s, c.points);
    EXPECT_EQ(TextWidth(s, "A"), c.half) << c.points;
    EXPECT_EQ(TextWidth(s, "タ"), c.full) << c.points;
    EXPECT_EQ(TextWidth(s, "Easy"), 4 * c.half);
  }
  SetFontSize(s, 12);
  EXPECT_EQ(TextWidth(s, "スコア：125点, 時間：1分23秒"), 224.0f);
  EXPECT_EQ(TextWidth(s, ""), 0.0f);
  // Malformed UTF-8 measures as replacement characters rather than crashing.
  EXPECT_GT(TextWidth(s, std::string("\xff\xc3\xe3\x82", 4)), 0.0f);
}

TEST_F(PlatformDrawing, PrintPlacesTextAndMovesThePosition) {
  Clear(picMain);
  SetFontSize(picMain, 48);
  SetTextPos(picMain, 64, 64);
  Print(picMain, "タズウ", false);
  EXPECT_EQ(picMain.CurrentX, 64 + 192.0f);
  EXPECT_EQ(picMain.CurrentY, 64.0f);
  int left = 320, right = -1, top = 320, bottom = -1;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x)
      if (picMain.Get(x, y) == 0xFFFFFF) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_GE(left, 64);
  EXPECT_LT(right, 256);
  EXPECT_GE(top, 64);
  EXPECT_LT(bottom, 128);
  EXPECT_GT(right - left, 150);
  Print(picMain, "A", true);
  EXPECT_EQ(picMain.CurrentX, 0.0f);
  EXPECT_GT(picMain.CurrentY, 64.0f);
  // Nothing is drawn outside the surface, however far the position.
  SetTextPos(picMain, -1e9f, 3e9f);
  Print(picMain, std::string("\x80タ\xf4\x90\x80\x80", 8), false);
  SetTextPos(picMain, 310, 300);
  Print(picMain, "タズウ", false);
  SetFontSize(picMain, 12);
  Clear(picMain);
}

// Bar lines are 16 pixels apart at 12 points: a line's ink, descenders and
// commas included, must stay inside its em so it never touches the next.
TEST_F(PlatformDrawing, TextInkStaysInsideItsLine) {
  for (int points : {12, 24, 48}) {
    Clear(picMain);
    SetFontSize(picMain, points);
    SetTextPos(picMain, 0, 100);
    Print(picMain, "スコア：0点, 時間：0分1秒 gjpqy,", false);
    const int em = points * 4 / 3;
    int top = 320, bottom = -1;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 320; ++x)
        if (picMain.Get(x, y) != 0) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(top, 100) << points;
    EXPECT_LT(bottom, 100 + em) << points;
    EXPECT_GT(bottom - top, em / 2) << points;
  }
  SetFontSize(picMain, 12);
  Clear(picMain);
}

TEST_F(PlatformDrawing, WhiteTextOverTheSameTextInBlueLeavesNoBlue) {
  Clear(picBar);
  const float step = static_cast<float>(304.0 / 5);
  for (Color c : {kBlue, Color(0xFFFFFF)}) {
    SetTextColor(picBar, c);
    for (int i = 0; i < 6; ++i) {
      SetTextPos(picBar, static_cast<float>(i) * step, 48);
      Print(picBar, std::string(1, "Normal"[i]), false);
    }
    SetTextPos(picBar, 101.5f, 0);
    Print(picBar, "タズウ、125点", false);
    if (c == kBlue) {
      EXPECT_GT(CountColour(picBar, kBlue), 100);
    }
  }
  EXPECT_EQ(CountColour(picBar, kBlue), 0);
  EXPECT_GT(CountColour(picBar, 0xFFFFFF), 100);
  Clear(picBar);
}

TEST_F(PlatformDrawing, ClearAndWindowImage) {
  picMain.Dirty = false;
  Clear(picMain);
  Clear(picBar);
  EXPECT_TRUE(picMain.Dirty);
  FillQuad(picMain, {0, 319}, {1, 319}, {1, 320}, {0, 320}, 0x123456);
  const std::vector<Color> image = WindowImage();
  ASSERT_EQ(image.size(), 320u * 400u);
  EXPECT_EQ(image[size_t{319} * 320], 0x123456u);
  EXPECT_EQ(image[size_t{320} * 320], 0x808080u);
  EXPECT_EQ(image[400 * 320 - 1], 0x808080u);
  const std::string path = std::string(kTestBinaryDir) + "/platform_window.png";
  ASSERT_TRUE(WriteWindowPng(path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[8] = {};
  EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[2], 'N');
  EXPECT_FALSE(WritePng(path, image, 320, 399));
  Clear(picMain);
}

// With drawing off nothing changes a pixel, and text still moves the pen
// exactly as far as with drawing on.
TEST_F(PlatformDrawing, DrawingOffKeepsEveryPixelAndMovesThePen) {
  Clear(picMain);
  FillQuad(picMain, {10, 10}, {300, 20}, {280, 300}, {20, 290}, 0x123456);
  SetTextPos(picMain, 5, 5);
  Print(picMain, "スコア：25点", false);
  const float drawnTo = picMain.CurrentX;
  const std::vector<Color> before = picMain.Pixels;
  SetDrawing(false);
  Clear(picMain);
  FillQuad(picMain, {0, 0}, {320, 0}, {320, 320}, {0, 320}, 0xFFFFFF);
  Region ellipse = CreateEllipticRgnIndirect(RectI{0, 0, 320, 320});
  Brush brush = CreateSolidBrush(0x00FF00);
  FillRgn(GetDC(picMain), ellipse, brush);
  StretchBlt(GetDC(picMain), 0, 0, 320, 320, GetDC(frmMain), 0, 0, 80, 80, SRCCOPY);
  SetTextPos(picMain, 5, 5);
  Print(picMain, "スコア：25点", false);
  const float skippedTo = picMain.CurrentX;
  const bool same = picMain.Pixels == before;
  SetDrawing(true);
  EXPECT_TRUE(same);
  EXPECT_EQ(skippedTo, drawnTo);
  Clear(picMain);
}

// With drawing off, a call the game never makes stops the process with its
// reason, where the real fill and copy would quietly do nothing.
TEST_F(PlatformDrawing, DrawingOffRefusesCallsTheGameNeverMakes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PointI pts[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Surface stranger = Blank(8, 8);
  const struct {
    void (*call)(const PointI*, Surface*);
    const char* reason;
  } cases[] = {
      {[](const PointI* p, Surface*) {
         Region r = CreatePolygonRgn(p, 4, ALTERNATE);
         Brush b = CreateSolidBrush(0);
         DeleteObject(b);
         FillRgn(GetDC(picMain), r, b);
       },
       "a brush never created or already deleted"},
      {[](const PointI* p, Surface*) {
         Region r = CreatePolygonRgn(p, 3, ALTERNATE);
         FillRgn(GetDC(picMain), r, CreateSolidBrush(0));
       },
       "a region never created or already deleted"},
      {[](const PointI* p, Surface* other) {
         FillRgn(GetDC(*other), CreatePolygonRgn(p, 4, ALTERNATE), CreateSolidBrush(0));
       },
       "not one of the window's surfaces"},
      {[](const PointI*, Surface*) {
         StretchBlt(GetDC(picMain), 0, 0, 24, 24, GetDC(picChip), 80, 0, 24, 24, SRCAND);
       },
       "a source rectangle outside its surface"},
  };
  for (const auto& c : cases) {
    EXPECT_DEATH(
        {
          SetDrawing(false);
          c.call(pts, &stranger);
        },
        c.reason);
  }
}

}  // namespace

namespace {

// Run in a fresh process: the face, once found, stays for the process's life.
// With no fonts at all, one line names both packages: one install mends it.
TEST(PlatformFontDeathTest, MissingJapaneseFaceNamesThePackage) {
#ifdef _WIN32
  GTEST_SKIP() << "the faces are the files beside the executable, not fontconfig's";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string conf = std::string(kTestBinaryDir) + "/platform_nofonts.conf";
        std::FILE* f = std::fopen(conf.c_str(), "w");
        if (f != nullptr) {
          std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
          std::fclose(f);
        }
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        std::string error;
        const bool ok = InitPlatform(&error);
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(ok ? 0 : 3);
      },
      ::testing::ExitedWithCode(3),
      "^no Japanese font and no font for the translations found \\(install the Debian packages "
      "fonts-ipafont-mincho and fonts-dejavu-core\\)\n$");
}

}  // namespace
