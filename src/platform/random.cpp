// Random source and wall clock.
#include "platform/random.h"

#include <chrono>
#include <ctime>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

// xoshiro128**, seeded through splitmix32 so any 32-bit seed gives a good state.
struct RandomState {
  // The state must not be all zero, or the generator would return 0 forever. Until something seeds
  // it, draws start from these words and so repeat from run to run.
  uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
};
RandomState randomState;
bool fixedSeedOn = false;
uint32_t fixedSeed = 0;
uint32_t seedsUsed = 0;
int16_t (*clockSource)() = nullptr;
int16_t (*wallSecond)() = nullptr;
uint32_t (*wallSeed)() = nullptr;

// Advances x through the reference, so the four calls in Seed give different words from one seed.
uint32_t SplitMix32(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

void Seed(uint32_t seed) {
  uint32_t x = seed;
  for (uint32_t& word : randomState.s) word = SplitMix32(x);
}

// k must be 1 to 31; at 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

uint32_t NextRandom() {
  uint32_t* s = randomState.s;
  // Taken from s[1] before the steps below change it, as is t.
  const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

}  // namespace

int16_t WallClockSecond() {
  if (wallSecond != nullptr) return wallSecond();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!LocalTime(now, &local)) return 0;
  // A leap second reads 60; keep to the 0..59 the game expects.
  return static_cast<int16_t>(local.tm_sec > 59 ? 59 : (local.tm_sec < 0 ? 0 : local.tm_sec));
}

float Rnd() {
  // 24 bits fill a float's mantissa exactly: the largest value is 1 - 2^-24.
  return static_cast<float>(NextRandom() >> 8) * (1.0f / 16777216.0f);
}

uint32_t ClockSeed() {
  if (wallSeed != nullptr) return wallSeed();
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count() ^
                     std::chrono::steady_clock::now().time_since_epoch().count();
  const auto wide = static_cast<uint64_t>(ticks);
  // Folds the high half into the low one so that both affect the seed.
  return static_cast<uint32_t>(wide) ^ static_cast<uint32_t>(wide >> 32);
}

void Randomize() {
  ++seedsUsed;
  // A fixed seed is not used up: each further Randomize restarts the same stream.
  Seed(fixedSeedOn ? fixedSeed : ClockSeed());
}

uint32_t SeedsUsed() { return seedsUsed; }

void SetFixedSeed(bool enabled, uint32_t seed) {
  fixedSeedOn = enabled;
  fixedSeed = seed;
  // Restarts the stream at once without counting in seedsUsed. Turning the fixed seed off leaves
  // the running stream alone until the next Randomize.
  if (enabled) Seed(seed);
}

// The seed stays in force for later Randomize calls too, until SetFixedSeed changes it or turns it
// off.
void SetNextSeed(uint32_t seed) {
  fixedSeedOn = true;
  fixedSeed = seed;
}

// clockSource wins over wallSecond, which WallClockSecond tries before the system's local time.
int16_t ClockSecond() { return clockSource != nullptr ? clockSource() : WallClockSecond(); }

void SetClockSource(int16_t (*source)()) { clockSource = source; }

void SetWallClock(int16_t (*second)(), uint32_t (*seed)()) {
  wallSecond = second;
  wallSeed = seed;
}
