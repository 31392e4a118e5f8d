// The platform layer, headless: random source, clock, caption, drawing and text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"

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
  SetFixedSeed(false, 0);
}

TEST(PlatformRandom, FractionsSpreadOverTheUnitInterval) {
  SetFixedSeed(true, 7);
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) ++buckets[static_cast<int>(std::floor(10.0f * Rnd()))];
  for (int count : buckets) {
    EXPECT_GT(count, 9000);
    EXPECT_LT(count, 11000);
  }
  SetFixedSeed(false, 0);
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

TEST(PlatformWindow, ZoomForDisplayHeight) {
  const struct {
    int height, zoom;
  } cases[] = {{768, 1}, {1080, 1}, {1999, 1}, {2000, 2}, {2160, 2}, {3000, 3}, {0, 1}, {-5, 1}};
  for (const auto& c : cases) EXPECT_EQ(ZoomForDisplayHeight(c.height), c.zoom) << c.height;
}

}  // namespace
