// Random choices floor(n * r) shared by the generator and the contents.
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/random.h"

// floor(n * r), 0..n-1 for n > 0 and 0 <= r < 1. The product is taken in
// double, where n * r is exact (24-bit fraction times a 16-bit count), so no
// rounding can carry it up to n.
inline int16_t ScaleFraction(int16_t n, float r) {
  return static_cast<int16_t>(std::floor(static_cast<double>(n) * static_cast<double>(r)));
}

// floor(n * r) for the next fraction r of the random source.
inline int16_t RandomIndex(int16_t n) { return ScaleFraction(n, Rnd()); }
