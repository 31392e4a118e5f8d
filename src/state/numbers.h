// Number conversions shared by every subsystem.
//
// The game rounds reals to integers to the nearest value with halves to even,
// and keeps its 16-bit fields in range by saturating at their limits: a value
// that would leave the range stops at the nearest limit instead.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Nearest 32-bit integer, halves to even; NaN gives 0, out of range saturates.
inline int32_t RoundEven32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::nearbyint(x));
}

// Nearest 16-bit integer, halves to even, saturating.
inline int16_t RoundEven16(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 32767.0) return 32767;
  if (x <= -32768.0) return -32768;
  return static_cast<int16_t>(std::nearbyint(x));
}

// A 32-bit sum stored into a 16-bit field, saturating.
inline int16_t Saturate16(int32_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// Cosine and sine of an angle in degrees. Pi to these fourteen places is the
// game's own: every frame and position is rounded from it.
constexpr double kPi = 3.14159265358979;
inline double CosDeg(float angle) { return std::cos(static_cast<double>(angle) * kPi / 180); }
inline double SinDeg(float angle) { return std::sin(static_cast<double>(angle) * kPi / 180); }
