// libFuzzer target: any byte string is a game. Bytes 0-3 seed the maze;
// every further byte b is one event, op = b & 15, arg = b >> 4:
//   0-5    KeyDown of Escape, Space, Left, Up, Right, Down without Shift
//   6-11   the same keys with Shift
//   12     KeyUp
//   13     arg + 1 ticks
//   14     the clock moves on arg seconds (0: a tick within the same second)
//   15     arg 0-5: the key with Ctrl+Shift (shift state 3); 6-7: a letter
//          key; 8-15: follow SolutionPath for arg - 7 steps
// After every event and tick the game's invariants are checked, and any
// breach aborts with a description. Besides the harness's checks, the eye
// must stand where an action can put it: at rest exactly on the rear edge of
// its cell, in between within reach of it. Those are the places the view's
// own fuzzer draws from.
//
// Built as tazu_fuzz_game it runs the rules alone: drawing is off and the
// view is left out. Built as tazu_fuzz_game_drawn (TAZU_FUZZ_DRAWN) the same
// inputs run with the real view and real drawing.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "render/render.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kKeys[6] = {vbKeyEscape, vbKeySpace, vbKeyLeft, vbKeyUp, vbKeyRight, vbKeyDown};
// Keeps each input quick; a game from title to goal fits comfortably. A new
// maze counts as 400 of them: generating one under the sanitizers costs as
// much as some hundreds of ticks, and inputs that pressed Space and Escape
// over and over spent their time there. Three games an input still reach
// what outlives a game (the maze, the difficulty, the last second counted).
constexpr long kMaxTicks = 1000;
constexpr long kNewMazeTicks = 400;

void Fail(const std::string& why) {
  std::fprintf(stderr, "tazu_fuzz: invariant broken: %s\n", why.c_str());
  std::abort();
}

std::string EyeText() {
  const WorldPoint& e = mdlTazu.CameraPos;
  return " (eye " + std::to_string(e.height) + ", " + std::to_string(e.y) + ", " +
         std::to_string(e.z) + ", heading " + std::to_string(mdlTazu.Heading) + ", cell " +
         std::to_string(mdlTazu.PlayerCell.col) + ", " + std::to_string(mdlTazu.PlayerCell.row) +
         ")";
}

// Rounding in the turns leaves the eye a few ulps off; far less than this.
constexpr double kSlack = 1e-6;

std::string EyeProblem() {
  const TazuModule& t = mdlTazu;
  if (t.Playing == kFalse) return "";
  const WorldPoint& e = t.CameraPos;
  const double cy = 32.0 * t.PlayerCell.col + 16, cz = 32.0 * t.PlayerCell.row + 16;
  if (t.Action == kActNone && t.ActionFrames == 0) {
    const bool restHeading = std::fmod(t.Heading, 90.0f) == 0;
    const double y = cy - 16 * SinDeg(t.Heading), z = cz - 16 * CosDeg(t.Heading);
    if (!restHeading || e.height != 16 || std::fabs(e.y - y) > kSlack ||
        std::fabs(e.z - z) > kSlack)
      return "the eye at rest off its cell's rear edge" + EyeText();
    return "";
  }
  // A step forward starts on the rear edge of the cell behind the one
  // PlayerCell names, 40 units from its centre; a climb goes from height 16
  // to 0 or 32.
  if (!(e.height >= -kSlack && e.height <= 32 + kSlack && std::fabs(e.y - cy) <= 40 + kSlack &&
        std::fabs(e.z - cz) <= 40 + kSlack))
    return "the eye out of reach of its cell" + EyeText();
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!harness::Open(&error)) {
    std::fprintf(stderr, "tazu_fuzz: cannot open the game: %s\n", error.c_str());
    std::exit(1);
  }
  harness::SetExtraCheck(EyeProblem);
#ifndef TAZU_FUZZ_DRAWN
  SetDrawing(false);
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t seed = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                        static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  harness::NewRun(seed);
  long ticks = 0;
  for (size_t i = 4; i < size && ticks < kMaxTicks; ++i) {
    const int op = data[i] & 15, arg = data[i] >> 4;
    const int16_t wasPlaying = mdlTazu.Playing;
    std::string why;
    if (op < 6) {
      why = harness::Down(kKeys[op], 0);
    } else if (op < 12) {
      why = harness::Down(kKeys[op - 6], 1);
    } else if (op == 12) {
      why = harness::Up();
    } else if (op == 13) {
      for (int n = 0; n <= arg && why.empty(); ++n, ++ticks) why = harness::Tick();
    } else if (op == 14) {
      harness::AdvanceClock(arg);
    } else if (arg < 6) {
      why = harness::Down(kKeys[arg], 3);
    } else if (arg < 8) {
      why = harness::Down(static_cast<int16_t>(65 + arg), 0);
    } else {
      for (int n = 0; n < arg - 7 && why.empty() && !mdlMake.SolutionPath.empty(); ++n) {
        if (mdlTazu.Playing == kFalse || mdlTazu.GoalReached != kFalse) break;
        harness::AdvanceClock(1);
        why = harness::Follow(mdlMake.SolutionPath[0], &ticks);
      }
    }
    if (!why.empty()) Fail(why);
    if (wasPlaying == kFalse && mdlTazu.Playing != kFalse) ticks += kNewMazeTicks;
  }
  // Frees what this input allocated, so that libFuzzer's leak check, which
  // reruns any input that ends with more allocations than it began with,
  // stays quiet.
  ResetAllState();
  return 0;
}
