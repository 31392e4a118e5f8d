// How the picture reaches a window of any size: the whole-number scale and
// its black margins, the rows sent again, and the scaled copy pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/keys.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

TEST(PresentFit, LargestWholeScaleCentred) {
  const struct {
    int width, height, scale, left, top;
  } cases[] = {
      {320, 400, 1, 0, 0},        // the window as opened
      {639, 799, 1, 159, 199},    // just short of 2x
      {640, 800, 2, 0, 0},        // 2x exactly
      {1000, 1000, 2, 180, 100},  // the height decides
      {1280, 1024, 2, 320, 112},  // fullscreen on a 1280x1024 screen
      {1920, 1080, 2, 640, 140},  // and on 1920x1080
      {3840, 2160, 5, 1120, 80},  // 4K: the height decides again
      {960, 4000, 3, 0, 1400},    // the width decides
      {300, 300, 1, 0, 0},        // smaller than the picture: its top-left part
  };
  for (const auto& c : cases) {
    const PictureFit f = FitPicture(c.width, c.height);
    EXPECT_EQ(f.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(f.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(f.top, c.top) << c.width << "x" << c.height;
  }
}

Surface Striped(int w, int h) {
  Surface s;
  s.Width = w;
  s.Height = h;
  s.Pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.Pixels[static_cast<size_t>(y) * w + x] = static_cast<Color>((x * 7 + 1) & 0xFF) |
                                                 static_cast<Color>((y * 5 + 2) & 0xFF) << 8 |
                                                 static_cast<Color>((x + y) & 0xFF) << 16;
  return s;
}

TEST(PresentChangedRows, OnlyTheRowsThatDiffer) {
  Surface s = Striped(8, 10);
  std::vector<Color> shown;
  const RowSpan first = ChangedRows(s, &shown);
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(first.end, 10);
  const RowSpan none = ChangedRows(s, &shown);
  EXPECT_EQ(none.end - none.first, 0);
  const struct {
    std::vector<int> rows;  // rows whose first pixel changes
    int first, end;
  } cases[] = {{{3}, 3, 4}, {{0, 9}, 0, 10}, {{4, 6}, 4, 7}, {{9}, 9, 10}};
  for (const auto& c : cases) {
    for (int y : c.rows) s.Pixels[static_cast<size_t>(y) * 8] ^= 0x010101;
    const RowSpan r = ChangedRows(s, &shown);
    EXPECT_EQ(r.first, c.first) << c.rows.front();
    EXPECT_EQ(r.end, c.end) << c.rows.front();
    EXPECT_EQ(shown, s.Pixels) << "the copy catches up";
  }
}

// The window pixel at (x, y) for a surface shown scaled and offset, in the
// layout of the target.
uint32_t Expected(const Surface& s, int x, int y, int top, const PictureFit& f,
                  const PixelTarget& t) {
  const Color c = s.Get((x - f.left) / f.scale, (y - f.top) / f.scale - top);
  return (c & 0xFF) << t.redShift | (c >> 8 & 0xFF) << t.greenShift |
         (c >> 16 & 0xFF) << t.blueShift | t.opaque;
}

TEST(PresentShowRows, ScaledNearestNeighbourInEveryLayout) {
  const Surface s = Striped(320, 80);
  const uint32_t kMargin = 0x5A5A5A5A;
  const struct {
    int width, height;
    int red, green, blue;
    uint32_t opaque;
    int pad;  // pixels at each row's end
  } cases[] = {
      {320, 400, 16, 8, 0, 0, 3},             // X11's usual 0x00RRGGBB, 1x
      {1000, 1000, 16, 8, 0, 0, 3},           // 2x with margins
      {1280, 1024, 16, 8, 0, 0xFF000000, 3},  // with alpha
      {961, 1200, 0, 8, 16, 0, 3},            // the surfaces' own order, 3x
      {640, 800, 24, 16, 8, 0xFF, 3},         // RGBA
      {1290, 1610, 16, 8, 0, 0, 3},           // 4x
      {1600, 2000, 8, 16, 24, 0, 3},          // 5x, BGRX
      // 2x on rows 16-byte aligned, the one-pass copy: full screen, and
      // with margins and alpha.
      {640, 800, 16, 8, 0, 0, 0},
      {1000, 1000, 16, 8, 0, 0xFF000000, 4},
  };
  for (const auto& c : cases) {
    PixelTarget t;
    t.width = c.width;
    t.height = c.height;
    t.pitch = c.width + c.pad;
    t.redShift = c.red;
    t.greenShift = c.green;
    t.blueShift = c.blue;
    t.opaque = c.opaque;
    std::vector<uint32_t> pixels(static_cast<size_t>(t.pitch) * t.height, kMargin);
    t.pixels = pixels.data();
    const PictureFit f = FitPicture(c.width, c.height);
    ShowRows(s, {10, 30}, 320, f, t);  // rows 10..29 of the bar
    int wrong = 0, drawn = 0;
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.pitch; ++x) {
        const uint32_t got = pixels[static_cast<size_t>(y) * t.pitch + x];
        const bool inside = x >= f.left && x < f.left + 320 * f.scale &&
                            y >= f.top + 330 * f.scale && y < f.top + 350 * f.scale;
        const uint32_t want = inside ? Expected(s, x, y, 320, f, t) : kMargin;
        wrong += got != want ? 1 : 0;
        drawn += inside ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
    EXPECT_EQ(drawn, 320 * 20 * f.scale * f.scale) << c.width << "x" << c.height;
  }
}

TEST(PresentShowRows, ClippedToASmallTarget) {
  const Surface s = Striped(320, 320);
  PixelTarget t;
  t.width = t.pitch = 200;
  t.height = 100;
  std::vector<uint32_t> pixels(size_t{200} * 100, 0);
  t.pixels = pixels.data();
  ShowRows(s, {0, 320}, 0, FitPicture(200, 100), t);
  EXPECT_EQ(pixels[0], Expected(s, 0, 0, 0, {}, t));
  EXPECT_EQ(pixels[99 * 200 + 199], Expected(s, 199, 99, 0, {}, t));
}

// The high byte of a surface pixel is not a channel: at 1x in X11's usual
// layout, with alpha and without, it never shows, and every width works.
TEST(PresentShowRows, HighBytesNeverShowAtOneX) {
  for (const uint32_t opaque : {0u, 0xFF000000u}) {
    for (const int width : {1, 7, 8, 9, 31, 320}) {
      Surface s = Striped(width, 4);
      for (size_t i = 0; i < s.Pixels.size(); ++i)
        s.Pixels[i] |= static_cast<Color>(i * 0x3B) << 24;
      PixelTarget t;
      t.width = t.pitch = width;
      t.height = 4;
      t.opaque = opaque;
      std::vector<uint32_t> pixels(static_cast<size_t>(width) * 4, 0);
      t.pixels = pixels.data();
      ShowRows(s, {0, 4}, 0, PictureFit{}, t);
      int wrong = 0;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < width; ++x)
          wrong += pixels[static_cast<size_t>(y) * width + x] != Expected(s, x, y, 0, {}, t);
      EXPECT_EQ(wrong, 0) << width << " wide, opaque " << opaque;
    }
  }
}

}  // namespace

namespace {

// F11 and Alt+Enter: which events the game never sees, and which toggle.
TEST(PresentWindowKeys, F11AndAltEnterNeverReachTheGame) {
  struct Event {
    int16_t key, shift;
    bool down, repeat;
    bool swallowed, toggle;
  };
  const struct {
    const char* name;
    std::vector<Event> events;
  } cases[] = {
      {"F11: press, repeats and release all swallowed, one toggle",
       {{vbKeyF11, 0, true, false, true, true},
        {vbKeyF11, 0, true, true, true, false},
        {vbKeyF11, 0, false, false, true, false}}},
      {"F11 with modifiers",
       {{vbKeyF11, vbShiftMask, true, false, true, true},
        {vbKeyF11, vbAltMask, false, false, true, false}}},
      {"Alt+Enter: Alt reaches the game, Enter does not, even released after Alt",
       {{vbKeyMenu, vbAltMask, true, false, false, false},
        {vbKeyReturn, vbAltMask, true, false, true, true},
        {vbKeyReturn, vbAltMask, true, true, true, false},
        {vbKeyMenu, 0, false, false, false, false},
        {vbKeyReturn, 0, true, true, true, false},
        {vbKeyReturn, 0, false, false, true, false}}},
      {"Enter alone reaches the game",
       {{vbKeyReturn, 0, true, false, false, false},
        {vbKeyReturn, 0, true, true, false, false},
        {vbKeyReturn, 0, false, false, false, false}}},
      {"Alt held down on a repeating Enter does not toggle",
       {{vbKeyReturn, 0, true, false, false, false},
        {vbKeyReturn, vbAltMask, true, true, false, false},
        {vbKeyReturn, vbAltMask, false, false, false, false}}},
      {"Enter after an Alt+Enter released reaches the game again",
       {{vbKeyReturn, vbAltMask, true, false, true, true},
        {vbKeyReturn, vbAltMask, false, false, true, false},
        {vbKeyReturn, 0, true, false, false, false},
        {vbKeyReturn, 0, false, false, false, false}}},
      {"other keys, with Alt or not, reach the game",
       {{vbKeySpace, vbAltMask, true, false, false, false},
        {vbKeySpace, 0, false, false, false, false},
        {121, 0, true, false, false, false},
        {123, 0, true, false, false, false}}},
  };
  for (const auto& c : cases) {
    WindowKeys keys;
    int i = 0;
    for (const Event& e : c.events) {
      const WindowKeyResult r = WindowKey(&keys, e.key, e.shift, e.down, e.repeat);
      EXPECT_EQ(r.swallowed, e.swallowed) << c.name << ", event " << i;
      EXPECT_EQ(r.toggle, e.toggle) << c.name << ", event " << i;
      ++i;
    }
  }
}

// F1 goes to the card; while the card shows, so does every key but the
// window's own; Ctrl+Q quits from anywhere.
TEST(PresentWindowKeys, F1CtrlQAndTheCard) {
  struct Event {
    bool cardShown;
    int16_t key, shift;
    bool down, repeat;
    bool swallowed, card, quit;
  };
  const Event events[] = {
      {false, vbKeyF1, 0, true, false, true, true, false},          // F1 opens
      {false, vbKeyF1, 0, true, true, true, false, false},          // its repeats do nothing
      {false, vbKeyF1, 0, false, false, true, false, false},        // nor its release
      {false, vbKeySpace, 0, true, false, false, false, false},     // the game's keys pass
      {false, vbKeyQ, 0, true, false, false, false, false},         // Q alone is the game's
      {false, vbKeyQ, vbCtrlMask, true, false, true, false, true},  // Ctrl+Q quits
      {false, vbKeyQ, vbCtrlMask | 1, true, false, true, false, true},
      {true, vbKeySpace, 0, true, false, true, true, false},  // on the card: the card's
      {true, vbKeyUp, 1, true, true, true, true, false},
      {true, vbKeyUp, 0, false, false, true, false, false},  // releases swallowed
      {true, vbKeyF1, 0, true, false, true, true, false},
      {true, vbKeyQ, vbCtrlMask, true, false, true, false, true},  // Ctrl+Q still quits
      {true, vbKeyF11, 0, true, false, true, false, false},        // fullscreen still the window's
      {true, vbKeyReturn, vbAltMask, true, false, true, false, false},
  };
  int i = 0;
  for (const Event& e : events) {
    WindowKeys keys;
    ShowCard(e.cardShown);
    const WindowKeyResult r = WindowKey(&keys, e.key, e.shift, e.down, e.repeat);
    EXPECT_EQ(r.swallowed, e.swallowed) << "event " << i;
    EXPECT_EQ(r.card, e.card) << "event " << i;
    EXPECT_EQ(r.quit, e.quit) << "event " << i;
    ++i;
  }
  ShowCard(false);
  // A key pressed on the card is released to the card, after it has gone:
  // the Escape that hides it; a key pressed before it is the game's again.
  {
    WindowKeys k;
    ShowCard(true);
    EXPECT_TRUE(WindowKey(&k, vbKeyEscape, 0, true, false).card);
    ShowCard(false);
    EXPECT_TRUE(WindowKey(&k, vbKeyEscape, 0, false, false).swallowed);
    EXPECT_FALSE(WindowKey(&k, vbKeyEscape, 0, true, false).swallowed);
    EXPECT_FALSE(WindowKey(&k, vbKeyEscape, 0, false, false).swallowed);
  }
  // Alt+Enter on the card still toggles fullscreen.
  WindowKeys keys;
  ShowCard(true);
  EXPECT_TRUE(WindowKey(&keys, vbKeyReturn, vbAltMask, true, false).toggle);
  ShowCard(false);
}

}  // namespace
