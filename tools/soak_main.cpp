// tazu-soak TICKS [SEED]: long simulated play through the headless game.
// Keys are held and released at random, some games are played to the goal,
// some abandoned, some spent falling into traps, and some are marathons with
// a clock that sees a new second on every tick, long enough to reach the
// 16-bit limits of the clock and the score. Every tick is checked; the first
// broken invariant stops the run with exit status 1. 900000 ticks is ten
// hours of play at 25 ticks a second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "shell/shell.h"

namespace {

long limit = 0;
int16_t maxSeconds = 0;
int16_t minScore = 0;
uint64_t rngState = 1;

uint32_t Next() {
  rngState ^= rngState << 13;
  rngState ^= rngState >> 7;
  rngState ^= rngState << 17;
  return static_cast<uint32_t>(rngState >> 16);
}
int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

bool Done() { return harness::Counts().ticks >= limit; }

void Check(const std::string& why) {
  if (why.empty()) return;
  std::fprintf(stderr, "tazu-soak: tick %ld: %s\n", harness::Counts().ticks, why.c_str());
  std::exit(1);
}

void Observe() {
  if (mdlTazu.ElapsedSeconds > maxSeconds) maxSeconds = mdlTazu.ElapsedSeconds;
  if (mdlTazu.Score < minScore) minScore = mdlTazu.Score;
}

void Tick() {
  Check(harness::Tick());
  Observe();
}

void Ticks(int n) {
  for (int i = 0; i < n && !Done(); ++i) Tick();
}

bool InPlay() { return mdlTazu.Playing != kFalse && mdlTazu.GoalReached == kFalse; }

// A random key held for a random number of ticks, then released.
void RandomBurst() {
  static const int16_t kMoves[4] = {vbKeyLeft, vbKeyUp, vbKeyRight, vbKeyDown};
  const int r = Below(100);
  if (r < 70) {
    const int16_t key = kMoves[Below(4)];
    const int16_t shift = static_cast<int16_t>(Below(5) == 0 ? 1 : (Below(20) == 0 ? 3 : 0));
    Check(harness::Down(key, shift));
    Ticks(1 + Below(30));
    Check(harness::Up());
  } else if (r < 80) {
    Check(harness::Down(vbKeySpace, 0));
    Check(harness::Up());
  } else if (r < 85) {
    Check(harness::Down(vbKeySpace, 1));
    Check(harness::Up());
  } else if (r < 90) {
    Check(harness::Down(static_cast<int16_t>(Below(256)), static_cast<int16_t>(Below(8))));
    Ticks(Below(5));
    Check(harness::Up());
  } else {
    Ticks(1 + Below(20));
  }
}

long followTicks = 0;
void Follow(char digit) {
  Check(harness::Follow(digit, &followTicks));
  Observe();
}

// Plays towards the goal along SolutionPath, with a few random detours.
void PlayToGoal(int detourPercent) {
  while (InPlay() && !Done() && !mdlMake.SolutionPath.empty()) {
    if (Below(100) < detourPercent) RandomBurst();
    else Follow(mdlMake.SolutionPath[0]);
  }
}

// Walks to the nearest trap and falls into it and climbs out, falls times.
void FarmTrap(int falls) {
  if (!InPlay() || mdlTazu.PlayerCell.floor == kTrapRoomFloor) return;
  std::string best;
  bool found = false;
  const Array3<int32_t>& c = mdlTazu.Contents;
  for (int f = 0; f < c.n0; ++f)
    for (int x = 0; x < c.n1; ++x)
      for (int y = 0; y < c.n2; ++y) {
        const int kind = TrapOf(c(f, x, y));
        if (kind != kTrapCeiling && kind != kTrapFloorHole) continue;
        const Cell cell{static_cast<int16_t>(f), static_cast<int16_t>(x), static_cast<int16_t>(y)};
        const std::string route = harness::RouteTo(cell);
        if (!(cell == mdlTazu.PlayerCell) && route.empty()) continue;
        if (!found || route.size() < best.size()) best = route, found = true;
      }
  if (!found) return;
  for (const char d : best) {
    if (!InPlay() || Done()) return;
    Follow(d);
  }
  const Cell p = mdlTazu.PlayerCell;
  const int kind = TrapOf(c(p.floor, p.col, p.row));
  for (int i = 0; i < falls && InPlay() && !Done(); ++i) {
    Follow(DirDigit(kind == kTrapCeiling ? kDirUp : kDirDown));
    if (mdlTazu.PlayerCell.floor != kTrapRoomFloor) return;
    Follow(mdlMake.SolutionPath.empty() ? DirDigit(kDirUp) : mdlMake.SolutionPath[0]);
  }
}

void PlayGame() {
  // The title: pick a difficulty, then start with a new maze seed.
  for (int i = Below(4); i > 0; --i) Check(harness::Down(Below(2) ? vbKeyLeft : vbKeyRight, 0));
  Ticks(Below(3));
  SetFixedSeed(true, Next());
  Check(harness::Down(vbKeySpace, 0));
  Check(harness::Up());
  const int style = Below(100);
  // The clock sees a new second every 25 ticks, or every tick in a marathon.
  harness::SetClockRate(style >= 92 ? 1 : 25);
  if (style < 45) {
    PlayToGoal(15);
  } else if (style < 75) {
    for (int n = Below(400); n > 0 && InPlay() && !Done(); --n) RandomBurst();
  } else if (style < 92) {
    FarmTrap(1 + Below(20));
    PlayToGoal(5);
  } else {
    // A marathon: past 32767 seconds, and past -32768 points.
    while (mdlTazu.ElapsedSeconds < 32767 && InPlay() && !Done()) RandomBurst();
    FarmTrap(340);
    Ticks(100);
    PlayToGoal(0);
  }
  // Goal phase or abandoned game: a few keys, then back to the title.
  for (int n = Below(5); n > 0 && mdlTazu.Playing != kFalse && !Done(); --n) RandomBurst();
  Ticks(Below(10));
  if (mdlTazu.Playing != kFalse) Check(harness::Down(Below(2) ? vbKeyEscape : vbKeySpace, 0));
  Check(harness::Up());
  if (mdlTazu.Playing != kFalse) Check(harness::Down(vbKeyEscape, 0));
  Ticks(1 + Below(3));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tazu-soak TICKS [SEED]\n");
    return 2;
  }
  limit = std::strtol(argv[1], nullptr, 10);
  const uint32_t seed = argc == 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
  rngState = 0x9E3779B97F4A7C15ull ^ seed;
  std::string error;
  if (!harness::Open(&error)) {
    std::fprintf(stderr, "tazu-soak: cannot open the game: %s\n", error.c_str());
    return 1;
  }
  harness::NewRun(seed);
  harness::SetClockRate(25);
  const auto start = std::chrono::steady_clock::now();
  Ticks(1);
  while (!Done()) PlayGame();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const harness::Totals& n = harness::Counts();
  std::printf("ticks run: %ld (%.1f hours of play at 25 a second)\n", n.ticks,
              static_cast<double>(n.ticks) / 25.0 / 3600.0);
  std::printf("games played: %ld, goals reached: %ld, actions completed: %ld, trap falls: %ld\n",
              n.gamesStarted, n.goals, n.actionsCompleted, n.trapFalls);
  std::printf("highest ElapsedSeconds: %d%s, lowest Score: %d%s\n", maxSeconds,
              maxSeconds == 32767 ? " (held at the limit)" : "", minScore,
              minScore == -32768 ? " (held at the limit)" : "");
  std::printf("final: Playing %d, Score %d, ElapsedSeconds %d, HintPapers %d, Difficulty %d\n",
              mdlTazu.Playing, mdlTazu.Score, mdlTazu.ElapsedSeconds, mdlTazu.HintPapers,
              mdlTazu.Difficulty);
  std::printf("wall time: %.1f s\n", wall);
  std::printf("soak ok\n");
  return 0;
}
