#include "icon_sizes.h"

#include <cstddef>

namespace {

constexpr int kIcon = 32;

uint32_t Luma(uint32_t p) {
  return (p & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + ((p >> 16) & 0xFF) * 114;
}

}  // namespace

std::vector<uint32_t> IconAtSize(const std::vector<uint32_t>& icon, int size) {
  if (icon.size() != static_cast<std::size_t>(kIcon) * kIcon || size < 1) return {};
  std::vector<uint32_t> out(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The source block under this pixel: one pixel when growing.
      const int x0 = x * kIcon / size, y0 = y * kIcon / size;
      const int x1 = size >= kIcon ? x0 + 1 : (x + 1) * kIcon / size;
      const int y1 = size >= kIcon ? y0 + 1 : (y + 1) * kIcon / size;
      uint32_t best = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t p = icon[static_cast<std::size_t>(sy) * kIcon + sx];
          if ((p >> 24) != 0 && ((best >> 24) == 0 || Luma(p) < Luma(best))) best = p;
        }
      out[static_cast<std::size_t>(y) * size + x] = best;
    }
  return out;
}
