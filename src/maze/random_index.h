// Random choices floor(n * r) shared by the generator and the contents.
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/platform.h"

// floor(n * r) for the next fraction r of the random source, 0..n-1 for n > 0.
// The product is taken in double: Rnd() has 24 significant bits, so n * r is
// exact there, whereas a float product such as 15 * (1 - 2^-24) rounds up to
// 15 and would step outside the range.
inline int16_t RandomIndex(int16_t n) {
  const double r = static_cast<double>(Rnd());
  return static_cast<int16_t>(std::floor(static_cast<double>(n) * r));
}
