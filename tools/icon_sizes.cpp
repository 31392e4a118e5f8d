/*
 * Scales a 32x32 icon to a requested size and packs several sizes into one .ico file in memory.
 * IcoFile gets pixels from IconAtSize for each listed size and has IcoImage encode them. The
 * images are built before the directory, because its entries hold their lengths and offsets. An
 * icon with the wrong pixel count gives an empty vector, which IcoFile passes on to its caller.
 */
#include "icon_sizes.h"

#include <cstddef>

namespace {

constexpr int kIcon = 32;

// Brightness in thousandths, with red in the low byte. Used only to compare pixels; the largest
// value, 255000, fits easily.
uint32_t Luma(uint32_t p) {
  return (p & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + ((p >> 16) & 0xFF) * 114;
}

// Low byte first, whatever the byte order of the host.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v & 0xFF));
  out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One image of the .ico: a BITMAPINFOHEADER (the height counts the colour
// rows and the mask's), bottom-up BGRA rows, then the mask, rows padded to
// 32 bits, a set bit where the icon is transparent.
std::vector<uint8_t> IcoImage(const std::vector<uint32_t>& pixels, int size) {
  const uint32_t n = static_cast<uint32_t>(size);
  // Bytes in a mask row, rounded up to 4: size 16 gives 4, size 48 gives 8.
  const uint32_t maskRow = (n + 31) / 32 * 4;
  std::vector<uint8_t> out;
  Put32(&out, 40);
  Put32(&out, n);
  Put32(&out, 2 * n);
  Put16(&out, 1);
  Put16(&out, 32);
  Put32(&out, 0);
  Put32(&out, n * n * 4 + maskRow * n);
  for (int i = 0; i < 4; ++i) Put32(&out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const uint32_t p = pixels[static_cast<std::size_t>(y) * n + x];
      // Pixels hold red in the low byte, so blue is taken from bits 16 to 23 to come first.
      out.push_back(static_cast<uint8_t>((p >> 16) & 0xFF));
      out.push_back(static_cast<uint8_t>((p >> 8) & 0xFF));
      out.push_back(static_cast<uint8_t>(p & 0xFF));
      out.push_back(static_cast<uint8_t>(p >> 24));
    }
  for (int y = size - 1; y >= 0; --y) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < size; ++x)
      if ((pixels[static_cast<std::size_t>(y) * n + x] >> 24) == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint32_t> IconAtSize(const std::vector<uint32_t>& icon, int size) {
  if (icon.size() != static_cast<std::size_t>(kIcon) * kIcon || size < 1) return {};
  std::vector<uint32_t> out(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The source block under this pixel: one pixel when growing.
      const int x0 = x * kIcon / size, y0 = y * kIcon / size;
      // At size 24, pixel 1 covers source column 1 and pixel 2 covers columns 2 and 3, so blocks
      // differ in width but leave no gaps.
      const int x1 = size >= kIcon ? x0 + 1 : (x + 1) * kIcon / size;
      const int y1 = size >= kIcon ? y0 + 1 : (y + 1) * kIcon / size;
      uint32_t best = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t p = icon[static_cast<std::size_t>(sy) * kIcon + sx];
          // Alpha 0 in best means nothing opaque was found yet; a fully transparent block stays 0.
          if ((p >> 24) != 0 && ((best >> 24) == 0 || Luma(p) < Luma(best))) best = p;
        }
      out[static_cast<std::size_t>(y) * size + x] = best;
    }
  return out;
}

std::vector<uint8_t> IcoFile(const std::vector<uint32_t>& icon) {
  constexpr uint32_t kCount = sizeof kIconSizes / sizeof kIconSizes[0];
  std::vector<std::vector<uint8_t>> images;
  for (const int size : kIconSizes) {
    const std::vector<uint32_t> pixels = IconAtSize(icon, size);
    if (pixels.empty()) return {};
    images.push_back(IcoImage(pixels, size));
  }
  // ICONDIR, then an ICONDIRENTRY per image (a size of 256 is written 0).
  std::vector<uint8_t> out;
  Put16(&out, 0);
  Put16(&out, 1);
  Put16(&out, kCount);
  // The first image follows the directory: 6 + 16 * 7 = 118.
  uint32_t offset = 6 + 16 * kCount;
  for (uint32_t i = 0; i < kCount; ++i) {
    const auto side = static_cast<uint8_t>(kIconSizes[i] & 0xFF);
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);
    out.push_back(0);
    Put16(&out, 1);
    Put16(&out, 32);
    Put32(&out, static_cast<uint32_t>(images[i].size()));
    Put32(&out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}
