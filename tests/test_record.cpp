// Recordings: a long headless session of random keys and ticks over
// several games, recorded through the wrapped handlers, replays through the
// scenario runner to the same state and picture; so does the file as it
// stood halfway, after a key, as a session killed there would leave it.
// Ticks wait for the next key or the clock's next second: the file as it
// stands after a tick is the start of the whole, in whole lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dirs.h"
#include "keep/record.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "platform/video.h"
#include "platform/window.h"
#include "runner/script.h"
#include "shell/shell.h"
#include "state/state.h"

namespace {

struct Seen {
  std::vector<Color> image;
  std::string caption;
  int16_t score, elapsed, hints, playing;
  Cell cell;
  float heading;
  std::string route;
};

Seen Now() {
  return {WindowImage(),          Caption(),          mdlTazu.Score,
          mdlTazu.ElapsedSeconds, mdlTazu.HintPapers, mdlTazu.Playing,
          mdlTazu.PlayerCell,     mdlTazu.Heading,    mdlMake.SolutionPath};
}

void ExpectSame(const Seen& want, const Seen& got, const std::string& when) {
  EXPECT_EQ(want.caption, got.caption) << when;
  EXPECT_EQ(want.score, got.score) << when;
  EXPECT_EQ(want.elapsed, got.elapsed) << when;
  EXPECT_EQ(want.hints, got.hints) << when;
  EXPECT_EQ(want.playing, got.playing) << when;
  EXPECT_EQ(want.cell.floor, got.cell.floor) << when;
  EXPECT_EQ(want.cell.col, got.cell.col) << when;
  EXPECT_EQ(want.cell.row, got.cell.row) << when;
  EXPECT_EQ(want.heading, got.heading) << when;
  EXPECT_EQ(want.route, got.route) << when;
  EXPECT_TRUE(want.image == got.image) << when << ": the pictures differ";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Replay(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  ASSERT_EQ(RunScript(in, out, err), 0) << err.str();
}

TEST(Recording, ReplaysALongSessionAndItsFirstHalf) {
  const std::string path = std::string(kTestBinaryDir) + "/recording-test.tazu";
  GameHandlers handlers;
  handlers.KeyDown = KeyDown;
  handlers.KeyUp = KeyUp;
  handlers.Tick = Timer;
  std::string error;
  ASSERT_TRUE(StartRecording(path, "test", &handlers, &error)) << error;
  ASSERT_TRUE(OpenGame(&error)) << error;

  // Mostly ticks, arrows held and let go, now and then Space (start, hint,
  // back to the title after the goal), Shift, and rarely Escape.
  const int16_t keys[] = {vbKeyUp,   vbKeyUp,    vbKeyUp, vbKeyLeft, vbKeyRight,
                          vbKeyDown, vbKeySpace, 16,      'M'};
  uint32_t x = 12345;
  const auto next = [&x](uint32_t n) {
    x = x * 1664525u + 1013904223u;
    return (x >> 8) % n;
  };
  const uint32_t seedsBefore = SeedsUsed();
  constexpr int kEvents = 20000;
  Seen half;
  std::string halfFile, tickFile;
  for (int i = 0; i < kEvents; ++i) {
    const uint32_t r = next(100);
    if (i == kEvents / 4) tickFile = Slurp(path);
    if (r < 70) {
      handlers.Tick();
    } else if (r < 99) {
      const int16_t key = keys[next(sizeof keys / sizeof keys[0])];
      const auto shift = static_cast<int16_t>(next(4) == 0 ? 1 : 0);
      if (next(2) == 0) handlers.KeyDown(key, shift);
      else handlers.KeyUp(key, shift);
    } else {
      handlers.KeyDown(vbKeyEscape, 0);
    }
    if (i >= kEvents / 2 && r >= 70 && halfFile.empty()) {
      half = Now();
      halfFile = Slurp(path);
    }
  }
  const Seen end = Now();
  StopRecording();
  ASSERT_GE(SeedsUsed() - seedsBefore, 2u) << "the session should build several mazes";

  const std::string file = Slurp(path);
  ASSERT_EQ(file.rfind("# tazu test recording", 0), 0u) << file.substr(0, 80);
  Replay(file);
  ExpectSame(end, Now(), "the whole session");
  Replay(halfFile);
  ExpectSame(half, Now(), "the first half");
  ASSERT_FALSE(tickFile.empty());
  EXPECT_EQ(tickFile.back(), '\n');
  EXPECT_EQ(file.compare(0, tickFile.size(), tickFile), 0)
      << "the file a quarter in is not the start of the whole";
}

}  // namespace
