// The random source the maze and the game draw from, and its seeds.
#pragma once
#include <cstdint>

// Random source: single-precision fractions, always 0 <= r < 1.
float Rnd();
// Reseeds from the clock, or from the fixed seed when one is set.
void Randomize();
void SetFixedSeed(bool enabled, uint32_t seed);
// Fixes the seed of the next Randomize and leaves the stream running now
// alone, so naming the next maze's seed changes no draw before it.
void SetNextSeed(uint32_t seed);
// The seed Randomize takes from the clock when no fixed seed is set.
uint32_t ClockSeed();
// How many times Randomize has reseeded, so a recording knows a seed was used.
uint32_t SeedsUsed();
