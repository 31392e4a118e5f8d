// Putting the 320x400 picture into a window's pixels: where it goes at a
// whole-number scale, which rows changed since they were last shown, and
// the scaled copy itself. No SDL here, so the tests can check it pixel for
// pixel.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"

PictureFit FitPicture(int width, int height) {
  PictureFit f;
  f.scale = std::max(1, std::min(width / kPictureWidth, height / kPictureHeight));
  // A window smaller than the picture (before the window manager has
  // applied the minimum size) shows its top-left part.
  f.left = std::max(0, (width - kPictureWidth * f.scale) / 2);
  f.top = std::max(0, (height - kPictureHeight * f.scale) / 2);
  return f;
}

RowSpan ChangedRows(const Surface& s, std::vector<Color>* shown) {
  const size_t w = static_cast<size_t>(s.Width);
  if (shown->size() != s.Pixels.size()) {
    *shown = s.Pixels;
    return {0, s.Height};
  }
  const Color* now = s.Pixels.data();
  Color* was = shown->data();
  auto same = [&](int y) {
    return std::memcmp(now + y * w, was + y * w, w * sizeof(Color)) == 0;
  };
  int first = 0;
  while (first < s.Height && same(first)) ++first;
  if (first == s.Height) return {0, 0};
  int end = s.Height;
  while (same(end - 1)) --end;
  std::memcpy(was + first * w, now + first * w, (end - first) * w * sizeof(Color));
  return {first, end};
}

namespace {

// One row, converted and widened; the usual X11 layout (0x00RRGGBB) gets
// its own loop with fixed shifts, which the compiler vectorises.
template <bool kXrgb>
void WidenRow(const Color* from, uint32_t* to, int width, int scale, const PixelTarget& t) {
  for (int x = 0; x < width; ++x) {
    const Color c = from[x];
    uint32_t v;
    if constexpr (kXrgb) {
      v = (c & 0x00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16 | t.opaque;
    } else {
      v = (c & 0xFFu) << t.redShift | (c >> 8 & 0xFFu) << t.greenShift |
          (c >> 16 & 0xFFu) << t.blueShift | t.opaque;
    }
    if (scale == 1) {
      to[x] = v;
    } else {
      std::fill_n(to + x * scale, scale, v);
    }
  }
}

}  // namespace

void ShowRows(const Surface& s, RowSpan rows, int surfaceTop, const PictureFit& fit,
              const PixelTarget& t) {
  const int scale = fit.scale;
  const int width = std::min(s.Width, (t.width - fit.left) / scale);
  const int end = std::min(rows.end, (t.height - fit.top) / scale - surfaceTop);
  if (width <= 0) return;
  const bool xrgb = t.redShift == 16 && t.greenShift == 8 && t.blueShift == 0;
  for (int y = rows.first; y < end; ++y) {
    const Color* from = s.Pixels.data() + static_cast<size_t>(y) * s.Width;
    uint32_t* to = t.pixels + static_cast<size_t>(fit.top + (surfaceTop + y) * scale) * t.pitch +
                   fit.left;
    if (xrgb) WidenRow<true>(from, to, width, scale, t);
    else WidenRow<false>(from, to, width, scale, t);
    for (int r = 1; r < scale; ++r)
      std::memcpy(to + static_cast<size_t>(r) * t.pitch, to,
                  static_cast<size_t>(width) * scale * sizeof(uint32_t));
  }
}
